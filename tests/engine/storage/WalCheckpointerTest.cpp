#include "engine/storage/WalCheckpointer.h"

#include "engine/core/Log.h"
#include "support/ScratchFolder.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace engine;
using testing_support::ScratchFolder;
namespace fs = std::filesystem;

namespace {

bool Eventually(const std::function<bool()>& done) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// A WAL database written one committed row at a time, as the store writes.
class WalCheckpointerTest : public ::testing::Test {
protected:
    void SetUp() override {
        file = (scratch.Path() / "log.sqlite3").string();
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db,
                               "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; "
                               "CREATE TABLE rows(n INTEGER); PRAGMA wal_checkpoint(TRUNCATE)",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
    }
    void TearDown() override { sqlite3_close(db); }

    void Write(int rows) {
        for (int i = 0; i < rows; ++i)
            ASSERT_EQ(sqlite3_exec(db, "INSERT INTO rows VALUES(1)", nullptr, nullptr, nullptr), SQLITE_OK);
    }

    // Rows in the main file alone, without what its log holds: a fresh copy
    // each time, read as immutable, so no log or index file of its own is
    // made or found.
    int RowsWithoutTheLog() {
        const fs::path copy = scratch.Path() / ("alone" + std::to_string(++copies) + ".sqlite3");
        fs::copy_file(file, copy, fs::copy_options::overwrite_existing);
        sqlite3* alone = nullptr;
        int rows = -1;
        const std::string uri = "file:" + copy.string() + "?immutable=1";
        if (sqlite3_open_v2(uri.c_str(), &alone, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) ==
            SQLITE_OK) {
            sqlite3_stmt* count = nullptr;
            if (sqlite3_prepare_v2(alone, "SELECT count(*) FROM rows", -1, &count, nullptr) == SQLITE_OK &&
                sqlite3_step(count) == SQLITE_ROW)
                rows = sqlite3_column_int(count, 0);
            sqlite3_finalize(count);
        }
        sqlite3_close(alone);
        return rows;
    }

    ScratchFolder scratch{"wal-checkpointer"};
    std::string file;
    sqlite3* db = nullptr;
    int copies = 0;
};

TEST_F(WalCheckpointerTest, ALongLogIsCopiedBackOnItsOwnThreadAndNotByTheWrites) {
    WalCheckpointer checkpointer(file);
    checkpointer.Attach(db);
    constexpr int kShort = WalCheckpointer::kPages / 2;
    Write(kShort);
    EXPECT_EQ(RowsWithoutTheLog(), 0) << "a short log waits";
    const auto shortSize = fs::file_size(file);
    Write(WalCheckpointer::kPages);
    ASSERT_TRUE(Eventually([&] { return checkpointer.BackgroundCheckpoints() > 0; }));
    checkpointer.Detach();
    EXPECT_EQ(checkpointer.WriterCheckpoints(), 0);
    // The copy reached the main file. Its size tells, not its rows: a copy that
    // ran while the writes went on can leave the file readable only with its
    // log (a page that names a page the copy did not take yet).
    EXPECT_GT(fs::file_size(file), shortSize);

    // Detached, the connection is the writer's alone again and closes as usual.
    Write(5);
    sqlite3_close(db);
    db = nullptr;
    EXPECT_EQ(RowsWithoutTheLog(), kShort + WalCheckpointer::kPages + 5);
}

TEST_F(WalCheckpointerTest, WithoutItsOwnConnectionTheWritesCopyTheLog) {
    LogCapture log;
    WalCheckpointer checkpointer((scratch.Path() / "missing" / "log.sqlite3").string());
    checkpointer.Attach(db);
    Write(WalCheckpointer::kPages + 10);
    ASSERT_TRUE(Eventually([&] { return log.ContainsError("for copying its log"); }));
    // The next commit past the limit copies the log (or one did already,
    // after the thread gave up); then the log starts again from empty.
    Write(1);
    EXPECT_EQ(checkpointer.WriterCheckpoints(), 1);
    EXPECT_EQ(checkpointer.BackgroundCheckpoints(), 0);
    EXPECT_GE(RowsWithoutTheLog(), WalCheckpointer::kPages / 2);
}

} // namespace
