#include "engine/storage/WalCheckpointer.h"

#include "engine/core/Log.h"

#include <sqlite3.h>
#include <system_error>

namespace engine {

WalCheckpointer::~WalCheckpointer() {
    Detach();
}

void WalCheckpointer::Attach(sqlite3* db) {
    _db = db;
    // The hook replaces SQLite's automatic checkpoint, which runs on the
    // committing thread.
    sqlite3_wal_hook(db, &WalCheckpointer::OnCommit, this);
}

void WalCheckpointer::Detach() {
    if (_thread.joinable()) {
        {
            std::lock_guard lock(_mutex);
            _stop = true;
        }
        _wake.notify_one();
        _thread.join();
    }
    if (_db != nullptr)
        sqlite3_wal_hook(_db, nullptr, nullptr);
    _db = nullptr;
}

int WalCheckpointer::OnCommit(void* self, sqlite3* db, const char* /*schema*/, int pages) {
    static_cast<WalCheckpointer*>(self)->Committed(db, pages);
    return SQLITE_OK;
}

void WalCheckpointer::Committed(sqlite3* db, int pages) {
    if (pages < kPages)
        return;
    if (!_unavailable && pages < kWriterPages) {
        if (!_thread.joinable()) {
            try {
                _thread = std::thread(&WalCheckpointer::Run, this);
            } catch (const std::system_error& e) {
                Log::Error("storage: no thread for copying the log of {} ({}); writes copy it themselves",
                           _file, e.what());
                _unavailable = true;
            }
        }
        if (!_unavailable) {
            {
                std::lock_guard lock(_mutex);
                _due = true;
            }
            _wake.notify_one();
            return;
        }
    }
    // Passive: copies what no reader needs and never waits. Busy means the
    // thread is copying right now.
    if (sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr) == SQLITE_OK)
        ++_writer;
}

void WalCheckpointer::Run() {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(_file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    // Marked before it is logged: whoever reads the log line may rely on it.
    if (rc != SQLITE_OK) {
        _unavailable = true;
        Log::Error("storage: cannot open {} for copying its log ({}); writes copy it themselves", _file,
                   sqlite3_errstr(rc));
        sqlite3_close(db);
        return;
    }
    // The writer's connection owns the file's settings; this one only copies.
    // A connection finds the log at its first read: until then a checkpoint
    // does nothing.
    sqlite3_wal_autocheckpoint(db, 0);
    rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        _unavailable = true;
        Log::Error("storage: cannot read {} for copying its log ({}); writes copy it themselves", _file,
                   sqlite3_errmsg(db));
        sqlite3_close(db);
        return;
    }
    bool reported = false;
    for (;;) {
        {
            std::unique_lock lock(_mutex);
            _wake.wait(lock, [this] { return _due || _stop; });
            if (_stop)
                break;
            _due = false;
        }
        int logged = 0;
        rc = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logged, nullptr);
        if (rc == SQLITE_OK && logged < 0) {
            _unavailable = true;
            Log::Error(
                "storage: {} is not in write-ahead mode for copying its log; writes copy it themselves",
                _file);
            break;
        }
        if (rc == SQLITE_OK) {
            ++_background;
        } else if (rc != SQLITE_BUSY && !reported) {
            // The log stays valid; the next commit asks again.
            Log::Error("storage: copying the log of {} failed: {}", _file, sqlite3_errmsg(db));
            reported = true;
        }
    }
    sqlite3_close(db);
}

} // namespace engine
