#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

struct sqlite3;

namespace engine {

// Copies a store's write-ahead log back into its database file on a thread
// and connection of its own, so that no write waits for the copy and its
// fsyncs. A WAL-mode database in SQLite lets one connection checkpoint while
// another appends to the log, so the writer never blocks on it.
//
// The thread starts the first time the log is long enough to need copying.
// If it cannot start or open its connection, or the log keeps growing past
// several times the limit (writes faster than the copy can follow), the
// writer's own connection copies it at once, as SQLite does by default.
class WalCheckpointer {
public:
    // Log pages past which the log is copied back: SQLite's own default.
    static constexpr int kPages = 1000;
    // Past this the writer copies the log itself, so the file stays bounded.
    static constexpr int kWriterPages = 8 * kPages;

    explicit WalCheckpointer(std::string file) : _file(std::move(file)) {}
    ~WalCheckpointer();
    WalCheckpointer(const WalCheckpointer&) = delete;
    WalCheckpointer& operator=(const WalCheckpointer&) = delete;

    // Takes over db's checkpoints: its automatic ones are replaced by this.
    void Attach(sqlite3* db);
    // Stops the thread (a copy under way is finished first) and closes its
    // connection; db keeps no hook. Call before closing db.
    void Detach();

    // Copies finished on the thread, and by the writer itself.
    int BackgroundCheckpoints() const { return _background.load(); }
    int WriterCheckpoints() const { return _writer.load(); }

private:
    static int OnCommit(void* self, sqlite3* db, const char* schema, int pages);
    void Committed(sqlite3* db, int pages);
    void Run();

    std::string _file;
    sqlite3* _db = nullptr;
    std::thread _thread;
    std::mutex _mutex;
    std::condition_variable _wake;
    bool _due = false;
    bool _stop = false;
    std::atomic<bool> _unavailable{false}; // the thread could not start or open the file
    std::atomic<int> _background{0};
    std::atomic<int> _writer{0};
};

} // namespace engine
