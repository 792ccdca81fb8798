#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class WalCheckpointer;

// The game's saved state: string key -> 32-bit int, kept in `prefs.sqlite3`
// in the data folder, table prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL).
//
// Every write is its own committed transaction (WAL, synchronous=NORMAL), so a
// value survives the process being killed right after the call returns. The
// log is copied back into the file on a thread of its own (WalCheckpointer),
// so a write never waits for that copy.
// All values are also held in memory: reads never touch the disk and never
// fail. A write that cannot be saved (the file locked by another process, a
// full disk, a read-only file) is logged and still kept in memory, so the
// session goes on with what it meant to save; IsSaving() then reads false.
//
// A damaged file (not a database, malformed, failing quick_check, or with
// another prefs layout) is moved aside with its -wal and -shm
// ("prefs.sqlite3.damaged-<time>"), logged, and replaced by an empty store.
// A -wal left by another database (told by the store's application id and
// the identity row it writes when it creates the file) is moved aside
// ("prefs.sqlite3-wal.foreign-<time>") before it can be replayed. A file
// that can only be read (a read-only folder or file) is loaded and the
// session runs from memory. A file that is only locked is left alone. If no
// file can be used at all, the store keeps its values in memory for the
// session and says so in the log.
//
class KeyValueStore {
public:
    static constexpr const char* FileName = "prefs.sqlite3";

    KeyValueStore();
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    // Opens (or creates) folder/prefs.sqlite3, creating the folder if needed.
    // Returns true when values are saved to the file; false when the store had
    // to fall back to memory only (already logged). Either way the store is
    // open and usable afterwards. Opening again closes the previous file first.
    bool Open(const std::filesystem::path& folder);
    void Close();

    bool IsOpen() const { return _open; }
    // False when the store runs from memory only.
    bool IsPersistent() const { return _db != nullptr; }
    // folder/prefs.sqlite3 of the last Open, empty before.
    const std::filesystem::path& Path() const { return _path; }

    // False once values are kept for this session only: no file, a file that
    // can only be read, or a write that failed.
    bool IsSaving() const { return _db != nullptr && !_writeFailed; }

    // The stored value, or nothing if the key is absent (or the store is closed).
    std::optional<int32_t> GetInt(std::string_view key) const;
    bool HasKey(std::string_view key) const;

    // Each returns false (and logs) when the change could not be saved; memory
    // holds the change for the session all the same. In memory-only mode
    // changes last for the session and return true.
    bool SetInt(std::string_view key, int32_t value);
    // A read-modify-write: reads the value on disk (another process may have
    // changed it), saves change(value) in the same transaction, and returns
    // what is now stored. change gets nothing for an absent key.
    int32_t Update(std::string_view key, const std::function<int32_t(std::optional<int32_t>)>& change);
    bool DeleteKey(std::string_view key);
    bool DeleteAll();

private:
    enum class OpenResult { Ok, Damaged, Unavailable, ReadOnly };
    // Inspect: integrity and layout only. Read: also loads the values.
    // ReadUnchanging: the same without the -shm and -wal (a folder where not
    // even those can be made). ReadWrite: opens for the session, creating the
    // file when needed.
    enum class Mode { Inspect, Read, ReadUnchanging, ReadWrite };

    // Lets the map be searched with a string_view, without a copy.
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
    };
    using Values = std::unordered_map<std::string, int32_t, KeyHash, std::equal_to<>>;

    OpenResult OpenFile(Mode mode, std::string& problem);
    OpenResult CheckSchema(bool& tableExists, std::string& problem);
    OpenResult LoadValues(std::string& problem);
    OpenResult EnsureIdentity(std::string& problem);
    bool OpenReadOnly(const std::string& why);
    void SetForeignLogAside();
    bool SetAside(std::string& aside, std::string& error);
    void CloseFile(bool keepValues = false);
    bool Step(sqlite3_stmt* statement, int bindResult, std::string_view what, std::string_view key);

    bool _open = false;
    bool _writeFailed = false;
    std::filesystem::path _path;
    sqlite3* _db = nullptr;
    sqlite3_stmt* _upsert = nullptr;
    sqlite3_stmt* _deleteOne = nullptr;
    sqlite3_stmt* _deleteAll = nullptr;
    sqlite3_stmt* _selectOne = nullptr;
    std::unique_ptr<WalCheckpointer> _checkpointer;
    Values _values;
};

} // namespace engine
