/*
 * Tests a store of string keys and 32-bit integers kept in a SQLite file, with stress on what
 * survives reopening, a killed process, damaged files, foreign rows and failing writes. A typical
 * test changes one store, lets its scope close it, then opens a second store or a raw SQLite
 * connection on the same folder to see what reached the disk. Open has outcomes to tell apart:
 * true with a usable file, true after a damaged file was moved aside, and false when the store
 * works for this session only. Two parameterised suites run a single test body over tables of
 * damage and write-failure cases.
 */
#include "engine/storage/KeyValueStore.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <csignal>
#include <cstdint>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace engine;
namespace fs = std::filesystem;

namespace {

constexpr int32_t Min = std::numeric_limits<int32_t>::min();
constexpr int32_t Max = std::numeric_limits<int32_t>::max();

// "prefs.sqlite3.damaged-YYYYMMDD-HHMMSS"
bool IsTimeStamped(const std::string& name) {
    // The prefix has 22 characters and the shape 15, so only names of exactly 37 match. A
    // companion ending in "-wal" or a name with an added suffix does not.
    const std::string prefix = "prefs.sqlite3.damaged-";
    const std::string shape = "dddddddd-dddddd";
    if (name.size() != prefix.size() + shape.size() || name.rfind(prefix, 0) != 0)
        return false;
    for (size_t i = 0; i < shape.size(); ++i) {
        char c = name[prefix.size() + i];
        // The cast matters because isdigit is undefined for negative char values.
        if (shape[i] == 'd' ? !std::isdigit(static_cast<unsigned char>(c)) : c != shape[i])
            return false;
    }
    return true;
}

// Binary mode keeps the bytes exact for comparison. A file that cannot be opened gives an empty
// string.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A second, plain connection to the file: sets up foreign content and checks
// what is really on disk.
class RawDb {
public:
    // Opening creates the database file if it is missing, which is how the foreign databases below
    // come about. The folder itself must already exist.
    explicit RawDb(const fs::path& file) {
        EXPECT_EQ(sqlite3_open(file.c_str(), &_db), SQLITE_OK);
        // Waits up to a second for another connection's lock instead of failing at once.
        sqlite3_busy_timeout(_db, 1000);
    }
    // Closing also rolls back an open transaction and so drops its locks; the locked-database case
    // relies on this.
    ~RawDb() { sqlite3_close(_db); }

    int Exec(const std::string& sql) { return sqlite3_exec(_db, sql.c_str(), nullptr, nullptr, nullptr); }

    // First column of the first row as text, bound to an optional key; "<none>" without a row.
    std::string Query(const std::string& sql, std::optional<std::string> key = std::nullopt) {
        sqlite3_stmt* statement = nullptr;
        std::string result = "<none>";
        // The error text is returned as the result, so a failed comparison shows what SQLite
        // objected to.
        if (sqlite3_prepare_v2(_db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
            return "<error: " + std::string(sqlite3_errmsg(_db)) + ">";
        // Bound with its length, so quotes and zero bytes in the key arrive unchanged.
        if (key)
            sqlite3_bind_text(statement, 1, key->data(), static_cast<int>(key->size()), SQLITE_TRANSIENT);
        if (sqlite3_step(statement) == SQLITE_ROW) {
            // The text belongs to the statement, so it has to be copied before the statement is
            // finalized. A NULL column gives a null pointer.
            const unsigned char* text = sqlite3_column_text(statement, 0);
            result = text != nullptr ? reinterpret_cast<const char*>(text) : "<null>";
        }
        sqlite3_finalize(statement);
        return result;
    }

private:
    sqlite3* _db = nullptr;
};

class KeyValueStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Keeps folder names different even when the same test runs repeatedly in one process.
        static std::atomic<int> counter{0};
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("schoolday-store-") + std::to_string(getpid()) + "-" +
                           std::to_string(counter++) + "-" + info->name();
        // Parameterised test names contain a '/', which would otherwise turn into a nested folder.
        for (char& c : name)
            if (c == '/')
                c = '_';
        folder = fs::temp_directory_path() / name;
        // The folder is left missing on purpose, so Open has to create it. Tests that plant a file
        // first must create it themselves.
        fs::remove_all(folder);
    }
    void TearDown() override {
        // Some tests take away write permission, and removal would then fail, so it is restored
        // first. The error code overloads keep a missing file or folder from throwing here.
        std::error_code ec;
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::permissions(File(), fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, ec);
        fs::remove_all(folder, ec);
    }

    fs::path File() const { return folder / KeyValueStore::FileName; }

    // Names of files set aside in the folder.
    std::vector<std::string> AsideFiles() const {
        // Companion files ending in "-wal" and "-shm" are listed too. After sorting, a main file
        // comes before its own companions because its name is a prefix of theirs.
        std::vector<std::string> names;
        if (fs::exists(folder))
            for (const auto& entry : fs::directory_iterator(folder)) {
                std::string name = entry.path().filename().string();
                if (name.rfind("prefs.sqlite3.damaged-", 0) == 0)
                    names.push_back(name);
            }
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path folder;
};

TEST_F(KeyValueStoreTest, ValuesRoundTripAndSurviveReopen) {
    // Holds both ends of the range, and a zero that must stay distinct from an absent key.
    const std::vector<std::pair<std::string, int32_t>> values = {
        {"coins", 1250}, {"zero", 0}, {"negative", -1}, {"min", Min}, {"max", Max}};
    {
        KeyValueStore store;
        // Neither folder level exists yet, so this also covers creating parents.
        ASSERT_TRUE(store.Open(folder / "nested" / "data"));
        EXPECT_TRUE(store.IsOpen());
        EXPECT_TRUE(store.IsPersistent());
        EXPECT_EQ(store.Path(), folder / "nested" / "data" / "prefs.sqlite3");
        EXPECT_EQ(store.GetInt("coins"), std::nullopt);
        EXPECT_FALSE(store.HasKey("coins"));
        for (const auto& [key, value] : values)
            ASSERT_TRUE(store.SetInt(key, value)) << key;
        for (const auto& [key, value] : values)
            EXPECT_EQ(store.GetInt(key), value) << key;
        EXPECT_TRUE(store.HasKey("zero"));
        EXPECT_EQ(store.GetInt("Coins"), std::nullopt) << "keys are case-sensitive";
    }
    KeyValueStore store;
    ASSERT_TRUE(store.Open(folder / "nested" / "data"));
    for (const auto& [key, value] : values)
        EXPECT_EQ(store.GetInt(key), value) << key;

    // The file has exactly the agreed table, in WAL mode, with the values as plain rows.
    RawDb raw(store.Path());
    // SQLite keeps the statement text in its schema table, so this comparison breaks on any change
    // to the table definition, even one of spacing.
    EXPECT_EQ(raw.Query("SELECT sql FROM sqlite_master WHERE name = 'prefs'"),
              "CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL)");
    // WAL mode is recorded in the file itself, which is why a second connection reports it.
    EXPECT_EQ(raw.Query("PRAGMA journal_mode"), "wal");
    EXPECT_EQ(raw.Query("SELECT value FROM prefs WHERE key = 'min'"), "-2147483648");
    EXPECT_EQ(raw.Query("SELECT count(*) FROM prefs"), std::to_string(values.size()));
}

TEST_F(KeyValueStoreTest, OverwriteAndDeleteAreSaved) {
    {
        KeyValueStore store;
        ASSERT_TRUE(store.Open(folder));
        ASSERT_TRUE(store.SetInt("level", 1));
        ASSERT_TRUE(store.SetInt("level", 2));
        ASSERT_TRUE(store.SetInt("sound", 1));
        ASSERT_TRUE(store.SetInt("music", 0));
        EXPECT_EQ(store.GetInt("level"), 2);
        EXPECT_TRUE(store.DeleteKey("sound"));
        EXPECT_TRUE(store.DeleteKey("never-set")) << "deleting an absent key is not an error";
        EXPECT_EQ(store.GetInt("sound"), std::nullopt);
        EXPECT_EQ(store.GetInt("music"), 0);
    }
    {
        KeyValueStore store;
        ASSERT_TRUE(store.Open(folder));
        EXPECT_EQ(store.GetInt("level"), 2);
        EXPECT_FALSE(store.HasKey("sound"));
        EXPECT_EQ(store.GetInt("music"), 0);
        EXPECT_TRUE(store.DeleteAll());
        EXPECT_FALSE(store.HasKey("level"));
        // Writing after DeleteAll shows that the table is emptied but still usable.
        EXPECT_TRUE(store.SetInt("after", 5));

        store.Close();
        EXPECT_FALSE(store.IsOpen());
        // A closed store is not the same as a memory-only one: reads find nothing and writes are
        // refused with a logged error.
        EXPECT_EQ(store.GetInt("after"), std::nullopt);
        LogCapture capture;
        EXPECT_FALSE(store.SetInt("after", 6));
        EXPECT_TRUE(capture.ContainsError("not open"));
    }
    KeyValueStore store;
    ASSERT_TRUE(store.Open(folder));
    EXPECT_FALSE(store.HasKey("level"));
    EXPECT_FALSE(store.HasKey("music"));
    // The refused write of 6 must not show up; the last accepted value was 5.
    EXPECT_EQ(store.GetInt("after"), 5);
}

TEST_F(KeyValueStoreTest, CommittedWriteSurvivesSigkill) {
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    // The child opens its own store after the fork, because a SQLite connection must not be
    // carried across one.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipeFds[0]);
        KeyValueStore store;
        bool ok = store.Open(folder) && store.SetInt("coins", 4321) && store.SetInt("level", 3) &&
                  store.SetInt("level", 4);
        char reply = ok ? 'y' : 'n';
        (void)!write(pipeFds[1], &reply, 1);
        // Still holding the database open when the parent kills it.
        for (;;)
            pause();
    }
    // With the parent's copy of the write end closed, a child that dies early makes read return 0
    // instead of blocking for good.
    close(pipeFds[1]);
    char reply = 0;
    // Blocks until the child has finished its writes, so the kill cannot arrive before they are
    // committed.
    ASSERT_EQ(read(pipeFds[0], &reply, 1), 1);
    close(pipeFds[0]);
    // SIGKILL cannot be caught, so no destructor runs and SQLite gets no chance to tidy up its
    // log.
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    // Checked only once the child has been reaped, so a failed store in the child does not leave
    // it paused forever.
    ASSERT_EQ(reply, 'y');
    // The writes sit in the log, not yet copied into the main file.
    ASSERT_TRUE(fs::exists(folder / "prefs.sqlite3-wal"));
    // Confirms the precondition: data is waiting in the log, so the values read below have to be
    // recovered from it.
    EXPECT_GT(fs::file_size(folder / "prefs.sqlite3-wal"), 0u);

    LogCapture capture;
    KeyValueStore store;
    ASSERT_TRUE(store.Open(folder));
    EXPECT_EQ(store.GetInt("coins"), 4321);
    EXPECT_EQ(store.GetInt("level"), 4);
    // Recovering the log is normal work and must not be reported as an error or treated as damage.
    EXPECT_FALSE(capture.ContainsError("storage"));
    EXPECT_TRUE(AsideFiles().empty());
}

// A valid database of `rows` rows written by another program, in rollback
// journal mode so that everything is in the main file.
void WriteForeignDatabase(const fs::path& file, const std::string& createTable, int rows) {
    RawDb raw(file);
    raw.Exec("PRAGMA journal_mode=DELETE");
    raw.Exec(createTable);
    // One transaction for all rows; otherwise each of up to 2000 inserts would be committed
    // separately, which is slow.
    raw.Exec("BEGIN");
    for (int i = 0; i < rows; ++i)
        raw.Exec("INSERT INTO prefs VALUES('key" + std::to_string(i) + "', " + std::to_string(i) + ")");
    raw.Exec("COMMIT");
}

struct DamageCase {
    const char* name;
    // False means that the file must be accepted where it is, with no error logged and nothing set
    // aside.
    bool damaged;
    // Leaves a file in place of prefs.sqlite3.
    void (*make)(const fs::path& file);
};

const DamageCase DamageCases[] = {
    {"Garbage", true,
     [](const fs::path& file) {
         WriteFile(file, "this is not a database, just some text that a broken copy left here\n");
         // The companions are planted so the test can check that they move along with the main
         // file. An old log must not stay beside a new database.
         WriteFile(file.string() + "-wal", "stale log");
         WriteFile(file.string() + "-shm", "stale index");
     }},
    {"Truncated", true,
     [](const fs::path& file) {
         WriteForeignDatabase(file, "CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL)", 2000);
         // Keeps three pages of 4096 bytes, 12288 in all, while the header still describes a
         // larger database.
         fs::resize_file(file, 3 * 4096);
     }},
    {"DamagedPageBehindIntactHeader", true,
     [](const fs::path& file) {
         WriteForeignDatabase(file, "CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL)", 2000);
         std::string bytes = ReadFile(file);
         // Makes sure that the page overwritten next lies inside the file with more data after it.
         ASSERT_GT(bytes.size(), 6u * 4096);
         // Overwrites bytes 16384 to 20479, the fifth page. The header in the first page stays
         // valid, so the damage shows only when the contents are checked.
         std::fill(bytes.begin() + 4 * 4096, bytes.begin() + 5 * 4096, '\xA5');
         WriteFile(file, bytes);
     }},
    {"WrongColumnTypes", true,
     [](const fs::path& file) { WriteForeignDatabase(file, "CREATE TABLE prefs(key TEXT, value TEXT)", 3); }},
    {"ExtraColumn", true,
     [](const fs::path& file) {
         // A sound SQLite file with the wrong table layout counts as damaged too. The row uses the
         // key "coins" so that the test would notice if it were read.
         RawDb raw(file);
         raw.Exec("CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL, note TEXT)");
         raw.Exec("INSERT INTO prefs VALUES('coins', 7, 'x')");
     }},
    {"PrefsIsAView", true,
     [](const fs::path& file) {
         // The temporary connection closes at the end of the statement, before the store opens the
         // file.
         RawDb(file).Exec("CREATE VIEW prefs AS SELECT 'coins' AS key, 1 AS value");
     }},
    // SQLite reads a zero-length file as an empty database: nothing to set aside.
    {"ZeroLength", false, [](const fs::path& file) { WriteFile(file, ""); }},
};

void PrintTo(const DamageCase& c, std::ostream* os) {
    *os << c.name;
}

// Adds the case parameter to the shared fixture, so the damage test has the same folder handling
// and helpers.
class KeyValueStoreDamageTest : public KeyValueStoreTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(KeyValueStoreDamageTest, DamagedFileIsSetAsideAndStoreStartsEmpty) {
    const DamageCase& c = GetParam();
    fs::create_directories(folder);
    c.make(File());
    // An ASSERT inside a case function returns only from that function, so the test has to stop
    // itself here.
    if (HasFatalFailure())
        return;
    // Copied before Open, which moves the file away and puts a new one in its place.
    const std::string original = ReadFile(File());
    const bool hadWal = fs::exists(File().string() + "-wal");
    const std::string originalWal = hadWal ? ReadFile(File().string() + "-wal") : "";

    LogCapture capture;
    {
        KeyValueStore store;
        ASSERT_TRUE(store.Open(folder)) << "a fresh file replaces the damaged one";
        EXPECT_TRUE(store.IsPersistent());
        // "coins" is planted by two of the cases and "key1" by the generated tables; neither may
        // leak into the new store.
        EXPECT_FALSE(store.HasKey("coins"));
        EXPECT_FALSE(store.HasKey("key1"));
        // 99 appears in none of the planted rows, so finding it later proves that the value came
        // from this write.
        EXPECT_TRUE(store.SetInt("coins", 99));
    }
    std::vector<std::string> aside = AsideFiles();
    if (!c.damaged) {
        EXPECT_TRUE(aside.empty());
        EXPECT_FALSE(capture.ContainsError("storage"));
    } else {
        EXPECT_TRUE(capture.ContainsError("is damaged"));
        EXPECT_TRUE(capture.ContainsError("prefs.sqlite3"));
        ASSERT_FALSE(aside.empty());
        // The list is sorted, so the first name is the main file and its companions follow.
        const std::string& main = aside.front();
        EXPECT_TRUE(IsTimeStamped(main)) << main;
        // Compared inside EXPECT_TRUE so that a failure does not print a whole binary file.
        EXPECT_TRUE(ReadFile(folder / main) == original) << "the damaged file is kept byte for byte";
        if (hadWal) {
            // The log keeps its suffix after the new main name, so SQLite would still pair the two
            // if the set-aside file were opened.
            EXPECT_TRUE(ReadFile(folder / (main + "-wal")) == originalWal);
            EXPECT_TRUE(fs::exists(folder / (main + "-shm")));
        }
    }

    // The new file is a working store.
    KeyValueStore store;
    capture.Clear();
    ASSERT_TRUE(store.Open(folder));
    EXPECT_EQ(store.GetInt("coins"), 99);
    EXPECT_FALSE(capture.ContainsError("storage"));
    // The second Open must find the replacement sound and set nothing more aside.
    EXPECT_EQ(AsideFiles(), aside);
}

// The case name becomes the end of the test name, so it may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(KeyValueStore, KeyValueStoreDamageTest, ::testing::ValuesIn(DamageCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeyValueStoreTest, SecondDamagedFileInTheSameSecondGetsItsOwnName) {
    fs::create_directories(folder);
    // Both rounds normally fall within one second, so a time stamp alone would give the same name
    // twice. The store closes at the end of each round, before its file is overwritten with the
    // next junk.
    for (const char* junk : {"first junk", "second junk"}) {
        WriteFile(File(), junk);
        KeyValueStore store;
        ASSERT_TRUE(store.Open(folder));
    }
    std::vector<std::string> aside = AsideFiles();
    ASSERT_EQ(aside.size(), 2u);
    std::vector<std::string> contents = {ReadFile(folder / aside[0]), ReadFile(folder / aside[1])};
    // Sorted because the test does not fix which name gets which content; it only requires that
    // neither file overwrote the other.
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"first junk", "second junk"}));
}

TEST_F(KeyValueStoreTest, ForeignValuesOutsideInt32ReadAsAbsent) {
    fs::create_directories(folder);
    {
        RawDb raw(File());
        raw.Exec("CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL)");
        // 4294967296 is 2^32 and would turn into 0 if cut to 32 bits; -2147483649 is one below the
        // minimum and would wrap to the maximum. SQLite's column types do not reject 2.5 or
        // 'lots', so both really are stored. 2147483647 is the largest value that must still be
        // accepted.
        raw.Exec("INSERT INTO prefs VALUES('huge', 4294967296), ('tiny', -2147483649), ('real', 2.5), "
                 "('text', 'lots'), ('max', 2147483647), ('ok', 12)");
    }
    LogCapture capture;
    KeyValueStore store;
    ASSERT_TRUE(store.Open(folder));
    EXPECT_TRUE(capture.ContainsError("not 32-bit integers"));
    for (const char* key : {"huge", "tiny", "real", "text"})
        EXPECT_EQ(store.GetInt(key), std::nullopt) << key;
    EXPECT_EQ(store.GetInt("max"), Max);
    EXPECT_EQ(store.GetInt("ok"), 12);
    EXPECT_TRUE(AsideFiles().empty()) << "odd values are not damage";
    // Writing the key replaces the foreign value.
    ASSERT_TRUE(store.SetInt("huge", 1));
    EXPECT_EQ(RawDb(File()).Query("SELECT value FROM prefs WHERE key = 'huge'"), "1");
}

TEST_F(KeyValueStoreTest, KeysThatLookLikeSqlAreStoredAsPlainKeys) {
    // Covers quotes and statement ends, pattern wildcards, non-ASCII text, the empty key and a key
    // with a zero byte. That last one is given its length, 10, because a plain literal would stop
    // at "nul".
    const std::vector<std::string> keys = {
        "'; DROP TABLE prefs; --", "a\"b", "Robert'); DELETE FROM prefs;--", "", "主菜单",
        "key with spaces",         "%_*?", std::string("nul\0inside", 10),
    };
    {
        KeyValueStore store;
        ASSERT_TRUE(store.Open(folder));
        ASSERT_TRUE(store.SetInt("survivor", 77));
        // Each key gets its position plus one, so a mix-up shows: the fifth key holds 5.
        for (size_t i = 0; i < keys.size(); ++i)
            ASSERT_TRUE(store.SetInt(keys[i], static_cast<int32_t>(i) + 1)) << i;
        // A default view has a null data pointer. It must reach the row of the empty key,
        // replacing the 4 stored there by the loop, and not become a NULL key.
        ASSERT_TRUE(store.SetInt(std::string_view(), 100)) << "an empty view is the empty key";
    }
    KeyValueStore store;
    ASSERT_TRUE(store.Open(folder));
    EXPECT_EQ(store.GetInt("survivor"), 77);
    for (size_t i = 0; i < keys.size(); ++i) {
        // The empty key is skipped because it now holds 100 instead of its position plus one.
        if (!keys[i].empty()) {
            EXPECT_EQ(store.GetInt(keys[i]), static_cast<int32_t>(i) + 1) << i;
        }
    }
    EXPECT_EQ(store.GetInt(""), 100);
    // If keys were cut at the zero byte, this would find the value of "nul\0inside".
    EXPECT_EQ(store.GetInt("nul"), std::nullopt);

    RawDb raw(File());
    // Eight keys and "survivor" make nine rows; the empty view added none.
    EXPECT_EQ(raw.Query("SELECT count(*) FROM prefs"), std::to_string(keys.size() + 1));
    // SQLite allows NULL in a TEXT primary key, so the table definition alone would not rule this
    // out.
    EXPECT_EQ(raw.Query("SELECT count(*) FROM prefs WHERE key IS NULL"), "0");
    EXPECT_EQ(raw.Query("SELECT value FROM prefs WHERE key = ?1", "主菜单"), "5");
    EXPECT_EQ(raw.Query("SELECT value FROM prefs WHERE key = ?1", keys[0]), "1");

    ASSERT_TRUE(store.DeleteKey("'; DROP TABLE prefs; --"));
    ASSERT_TRUE(store.DeleteKey("%_*?"));
    // Nine rows less two is seven, so "%_*?" removed just its own row and did not act as a
    // pattern. The raw connection sees this while the store is still open, so deletes are
    // committed at once.
    EXPECT_EQ(raw.Query("SELECT count(*) FROM prefs"), std::to_string(keys.size() - 1));
    EXPECT_EQ(store.GetInt("survivor"), 77);
    EXPECT_EQ(store.GetInt("key with spaces"), 6);
}

struct WriteFailureCase {
    const char* name;
    // Each write is tried and fails (rather than the store running from memory).
    bool failsEachWrite;
    // Makes writes to the store in `folder` fail; may skip. Returns what to
    // keep alive while the writes fail.
    std::shared_ptr<void> (*block)(KeyValueStore& store, const fs::path& folder);
};

const WriteFailureCase WriteFailureCases[] = {
    {"LockedByAnotherConnection", true,
     [](KeyValueStore& store, const fs::path& folder) -> std::shared_ptr<void> {
         // The store is opened before the lock is taken, so it has its data and only the later
         // writes are blocked.
         EXPECT_TRUE(store.Open(folder));
         // A shared_ptr<void> still runs the RawDb destructor, so dropping the pointer closes the
         // connection and releases the lock.
         auto raw = std::make_shared<RawDb>(folder / KeyValueStore::FileName);
         EXPECT_EQ(raw->Exec("BEGIN EXCLUSIVE"), SQLITE_OK);
         return raw;
     }},
    {"ReadOnlyFile", false,
     [](KeyValueStore& store, const fs::path& folder) -> std::shared_ptr<void> {
         // Root ignores file permissions, so the block would have no effect. A null result tells
         // the test to skip.
         if (geteuid() == 0)
             return nullptr;
         // Permissions change before Open here, so the store finds the file read-only from the
         // start.
         fs::permissions(folder / KeyValueStore::FileName, fs::perms::owner_read | fs::perms::group_read);
         EXPECT_FALSE(store.Open(folder)) << "a read-only file loads, for this session only";
         // Only a placeholder: any non-null pointer tells the test that the block is in place.
         return std::make_shared<int>(0);
     }},
};

void PrintTo(const WriteFailureCase& c, std::ostream* os) {
    *os << c.name;
}

class KeyValueStoreWriteFailureTest : public KeyValueStoreTest,
                                      public ::testing::WithParamInterface<WriteFailureCase> {};

TEST_P(KeyValueStoreWriteFailureTest, FailedWriteIsLoggedAndKeptForTheSession) {
    {
        // Puts known values on disk while writes still work; the final checks expect exactly
        // these.
        KeyValueStore store;
        ASSERT_TRUE(store.Open(folder));
        ASSERT_TRUE(store.SetInt("coins", 500));
        ASSERT_TRUE(store.SetInt("level", 3));
    }
    LogCapture capture;
    {
        KeyValueStore store;
        // Declared after the store, so it is destroyed first and the block is lifted before the
        // store closes. Even then the kept changes must not be written, as the reopened store
        // shows.
        std::shared_ptr<void> blocker = GetParam().block(store, folder);
        if (!blocker)
            GTEST_SKIP() << "running as root: file permissions do not stop writes";
        ASSERT_EQ(store.GetInt("coins"), 500);

        // Each change that cannot be saved still holds for the session: the
        // game acts on what it meant to save, not on the old value.
        store.SetInt("coins", 900);
        EXPECT_FALSE(store.IsSaving());
        store.SetInt("fresh", 1);
        store.DeleteKey("level");
        EXPECT_EQ(store.GetInt("coins"), 900);
        EXPECT_EQ(store.GetInt("fresh"), 1);
        EXPECT_FALSE(store.HasKey("level"));
        // Update must start from the kept 900 and not the 500 on disk, hence 901.
        EXPECT_EQ(store.Update("coins", [](std::optional<int32_t> v) { return v.value_or(0) + 1; }), 901);
        EXPECT_EQ(store.GetInt("coins"), 901);
        // With a read-only file the store has already switched to memory in Open, so single writes
        // are not tried and log nothing of their own.
        if (GetParam().failsEachWrite) {
            EXPECT_TRUE(capture.ContainsError("could not set 'coins'"));
            EXPECT_TRUE(capture.ContainsError("could not delete 'level'"));
            EXPECT_TRUE(capture.ContainsError("the change is kept for this session only"));
        }
    }
    // SQLite gives the -wal and -shm files the mode of the main file.
    for (const auto& entry : fs::directory_iterator(folder))
        fs::permissions(entry.path(), fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add);
    KeyValueStore store;
    ASSERT_TRUE(store.Open(folder));
    EXPECT_EQ(store.GetInt("coins"), 500) << "the disk kept what it had";
    EXPECT_EQ(store.GetInt("level"), 3);
    EXPECT_FALSE(store.HasKey("fresh"));
    EXPECT_TRUE(store.SetInt("coins", 900)) << "writes work again once the block is gone";
    // A successful write turns saving back on in the report, in contrast to the false seen while
    // blocked.
    EXPECT_TRUE(store.IsSaving());
}

INSTANTIATE_TEST_SUITE_P(KeyValueStore, KeyValueStoreWriteFailureTest, ::testing::ValuesIn(WriteFailureCases),
                         [](const auto& info) { return std::string(info.param.name); });

// When no file can be used the game still runs: values live for the session.
TEST_F(KeyValueStoreTest, UnusableFolderFallsBackToMemory) {
    struct Case {
        const char* name;
        // Set for cases that depend on permissions, which do not hold root back.
        bool needsNonRoot;
        void (*make)(const fs::path& folder);
    };
    const Case cases[] = {
        {"folder path is a file", false,
         [](const fs::path& folder) {
             // The fixture leaves the parent folder missing, so it has to exist before a file can
             // be put at this path.
             fs::create_directories(folder.parent_path());
             WriteFile(folder, "not a folder");
         }},
        {"read-only folder", true,
         [](const fs::path& folder) {
             fs::create_directories(folder);
             // Read and execute without write: the folder can be entered and listed, but no file
             // can be created in it.
             fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsNonRoot && geteuid() == 0)
            continue; // root ignores permissions; the other case covers the fallback
        const fs::path data = folder / "data";
        c.make(data);
        LogCapture capture;
        KeyValueStore store;
        // False means not saved, yet the store is open and must set, read and delete as usual from
        // memory.
        EXPECT_FALSE(store.Open(data));
        EXPECT_TRUE(store.IsOpen());
        EXPECT_FALSE(store.IsPersistent());
        EXPECT_TRUE(capture.ContainsError("this session only"));
        EXPECT_TRUE(store.SetInt("coins", 10));
        EXPECT_EQ(store.GetInt("coins"), 10);
        EXPECT_TRUE(store.DeleteKey("coins"));
        EXPECT_FALSE(store.HasKey("coins"));
        std::error_code ec;
        // Write permission has to come back before the folder can be emptied and removed.
        fs::permissions(data, fs::perms::owner_all, fs::perm_options::add, ec);
        // The cases share one path, so it must be free again: a leftover file would keep the next
        // case from creating its folder.
        fs::remove_all(data);
    }
}

} // namespace
