// The saved store against what happens on real machines: a second copy of
// the game, a folder that can only be read, a log file from another database.

#include "engine/core/Log.h"
#include "engine/storage/DataFolderLock.h"
#include "engine/storage/KeyValueStore.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace engine;
namespace fs = std::filesystem;

namespace {

class SaveSafetyTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and the test name keep runs and tests that go on at the same time out of
        // each other's files.
        folder =
            fs::temp_directory_path() / ("schoolday-safety-" + std::to_string(getpid()) + "-" + info->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override {
        std::error_code ec;
        // Owner permissions go back on before the removal, because a folder without write
        // permission does not let its entries be deleted.
        for (auto& entry : fs::recursive_directory_iterator(folder, ec))
            fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(folder, ec);
    }
    // The store closes when it goes out of scope here, so a test that opens the folder next starts
    // from what was saved. A failed ASSERT leaves this helper, but not the test that called it.
    void Save(const fs::path& where, std::initializer_list<std::pair<const char*, int32_t>> values) {
        KeyValueStore store;
        ASSERT_TRUE(store.Open(where));
        for (auto& [key, value] : values)
            ASSERT_TRUE(store.SetInt(key, value));
    }
    fs::path folder;
};

// Runs check in a child process that may only read what it does not own
// (root drops to nobody: root ignores file permissions). The child's
// failures come back as text.
std::string AsReader(const std::function<std::string()>& check) {
    int fds[2];
    if (pipe(fds) != 0)
        return "no pipe";
    // The child works on a copy of the parent's memory, so a failed EXPECT in there would not
    // reach this test run. That is why the check returns text, which goes through the pipe.
    pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        std::string failure;
        // The group goes first: once the user is no longer root, setgid would be refused.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            failure = "cannot drop to nobody";
        else
            failure = check();
        (void)!write(fds[1], failure.data(), failure.size());
        // _exit ends the child on the spot, without the destructors and exit handlers it copied
        // from the parent, and keeps it from running the rest of the tests.
        _exit(0);
    }
    // read reports the end only when no write end is open, so the parent closes its own copy;
    // otherwise the loop below would wait forever.
    close(fds[1]);
    std::string failure;
    char buffer[512];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
        failure.append(buffer, size_t(n));
    close(fds[0]);
    int status = 0;
    // The wait comes after the pipe is drained. The other way round, a child with more text than
    // the pipe holds would block in write while the parent waits for it.
    waitpid(child, &status, 0);
    return failure;
}

} // namespace

TEST_F(SaveSafetyTest, OneGamePerDataFolderAndAKilledGameLeavesNoLock) {
    std::unique_ptr<DataFolderLock> first, second;
    std::string error;
    ASSERT_EQ(DataFolderLock::Acquire(folder, first, error), DataFolderLock::Result::Locked) << error;
    EXPECT_EQ(DataFolderLock::Acquire(folder, second, error), DataFolderLock::Result::HeldByAnother);
    EXPECT_NE(error.find("another copy of the game is already running on the data folder"),
              std::string::npos);
    first.reset();
    EXPECT_EQ(DataFolderLock::Acquire(folder, second, error), DataFolderLock::Result::Locked);
    second.reset();

    // A game killed while it holds the lock.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    if (child == 0) {
        std::unique_ptr<DataFolderLock> held;
        std::string e;
        char reply = DataFolderLock::Acquire(folder, held, e) == DataFolderLock::Result::Locked ? 'y' : 'n';
        (void)!write(fds[1], &reply, 1);
        for (;;)
            pause();
    }
    char reply = 0;
    // Blocks until the child has tried for the lock, so the parent's own attempt cannot come
    // first.
    ASSERT_EQ(read(fds[0], &reply, 1), 1);
    ASSERT_EQ(reply, 'y');
    EXPECT_EQ(DataFolderLock::Acquire(folder, second, error), DataFolderLock::Result::HeldByAnother);
    kill(child, SIGKILL);
    // Once the child has been waited for, the system has closed its files, so the next attempt
    // does not race with its end.
    waitpid(child, nullptr, 0);
    close(fds[0]);
    close(fds[1]);
    EXPECT_EQ(DataFolderLock::Acquire(folder, second, error), DataFolderLock::Result::Locked) << error;
}

TEST_F(SaveSafetyTest, CoinsAreAddedToTheSavedBalanceEvenWithTwoStoresOnOneFile) {
    Save(folder, {{"Coins", 1000}});
    KeyValueStore a, b;
    ASSERT_TRUE(a.Open(folder));
    ASSERT_TRUE(b.Open(folder));
    auto add = [](int32_t amount) {
        return [amount](std::optional<int32_t> saved) { return saved.value_or(1000) + amount; };
    };
    EXPECT_EQ(a.Update("Coins", add(100)), 1100);
    // b still remembers 1000, but adds to what is saved.
    EXPECT_EQ(b.GetInt("Coins"), 1000);
    EXPECT_EQ(b.Update("Coins", add(250)), 1350);
    EXPECT_EQ(b.GetInt("Coins"), 1350);
    // a last saw 1100, so working from its own memory would give 1050. 1350 - 50 = 1300 shows that
    // it read the saved value again.
    EXPECT_EQ(a.Update("Coins", add(-50)), 1300);
    KeyValueStore c;
    ASSERT_TRUE(c.Open(folder));
    EXPECT_EQ(c.GetInt("Coins"), 1300);
}

TEST_F(SaveSafetyTest, ASaveThatCanOnlyBeReadLoadsEveryValueAndRunsFromMemory) {
    Save(folder, {{"Coins", 2000}, {"currentLevel", 4}, {"mode2_UnlockLevel", 3}});
    struct Case {
        const char* name;
        std::function<void()> make;
    };
    const Case cases[] = {
        // Root owns the folder and the file; the reader may only read them.
        {"read-only folder", [] {}},
        {"read-only folder with a log beside the file",
         [&] {
             // A game killed with its last change in the -wal.
             pid_t child = fork();
             if (child == 0) {
                 KeyValueStore store;
                 store.Open(folder);
                 store.SetInt("currentLevel", 5);
                 // kill is part of the argument, so it runs before _exit: the process dies with
                 // the store still open and no destructor run, which leaves the log behind.
                 _exit(0 * kill(getpid(), SIGKILL));
             }
             waitpid(child, nullptr, 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        // Without root there is no other user to drop to, so the owner gives up write permission
        // and no file can be created in the folder.
        if (geteuid() != 0)
            fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
        std::string failure = AsReader([&]() -> std::string {
            LogCapture log;
            KeyValueStore store;
            if (store.Open(folder))
                return "Open claimed the values are saved";
            if (store.IsSaving())
                return "IsSaving";
            if (store.GetInt("Coins") != 2000 || store.GetInt("mode2_UnlockLevel") != 3)
                return "the saved values did not load";
            int32_t level = store.GetInt("currentLevel").value_or(-1);
            // Both are accepted: 4 was saved before the cases ran, and 5 was written by the killed
            // child, whose log a reader may or may not be able to use.
            if (level != 4 && level != 5)
                return "currentLevel reads " + std::to_string(level);
            if (!log.ContainsError("can only be read"))
                return "not logged: " + (log.Lines().empty() ? std::string() : log.Lines().back().text);
            store.SetInt("Coins", 3000);
            if (store.GetInt("Coins") != 3000)
                return "a change does not hold for the session";
            return "";
        });
        EXPECT_EQ(failure, "");
        // Gives the folder back its write permission, which the next case's make needs.
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add);
    }
}

TEST_F(SaveSafetyTest, ALogFromAnotherDatabaseIsSetAsideInsteadOfReplayed) {
    Save(folder, {{"Coins", 500}, {"currentLevel", 2}});
    const fs::path other = folder / "other";
    Save(other, {{"seed", 1}});
    {
        // Another store's changes, still only in its -wal.
        KeyValueStore store;
        // This store stays open during the copy, because SQLite copies the log back and deletes
        // the -wal when the last connection closes.
        ASSERT_TRUE(store.Open(other));
        ASSERT_TRUE(store.SetInt("Coins", 999999));
        ASSERT_GT(fs::file_size(other / "prefs.sqlite3-wal"), 0u);
        fs::copy_file(other / "prefs.sqlite3-wal", folder / "prefs.sqlite3-wal");
    }
    LogCapture log;
    KeyValueStore store;
    ASSERT_TRUE(store.Open(folder));
    // 999999 here would mean that the other store's log was replayed into this file.
    EXPECT_EQ(store.GetInt("Coins"), 500);
    EXPECT_EQ(store.GetInt("currentLevel"), 2);
    EXPECT_FALSE(store.HasKey("seed"));
    EXPECT_TRUE(log.ContainsError("belongs to another database"));
    int aside = 0;
    for (auto& entry : fs::directory_iterator(folder))
        aside += entry.path().filename().string().starts_with("prefs.sqlite3-wal.foreign-");
    EXPECT_EQ(aside, 1);
}
