#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// The game's saved state: string key -> 32-bit int, kept in `prefs.sqlite3`
// in the data folder, table prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL).
//
// Every write is its own committed transaction (WAL, synchronous=NORMAL), so a
// value survives the process being killed right after the call returns.
// All values are also held in memory: reads never touch the disk and never
// fail. A write updates memory only once the disk has it.
//
// A damaged file (not a database, malformed, failing quick_check, or with
// another prefs layout) is moved aside with its -wal and -shm
// ("prefs.sqlite3.damaged-<time>"), logged, and replaced by an empty store.
// A file that is only locked or not accessible is left alone. If no file can
// be used at all, the store keeps its values in memory for the session and
// says so in the log.
//
// Not thread-safe: use it from the main thread.
class KeyValueStore {
public:
    static constexpr const char* FileName = "prefs.sqlite3";

    KeyValueStore() = default;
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

    // The stored value, or nothing if the key is absent (or the store is closed).
    std::optional<int32_t> GetInt(std::string_view key) const;
    bool HasKey(std::string_view key) const;

    // Each returns false (and logs) when the change could not be saved; the
    // earlier values then stay as they were, in memory and on disk. In
    // memory-only mode changes last for the session and return true.
    bool SetInt(std::string_view key, int32_t value);
    bool DeleteKey(std::string_view key);
    bool DeleteAll();

private:
    enum class OpenResult { Ok, Damaged, Unavailable };

    // Lets the map be searched with a string_view, without a copy.
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
    };
    using Values = std::unordered_map<std::string, int32_t, KeyHash, std::equal_to<>>;

    // With inspectOnly, only checks the file through a read-only connection.
    OpenResult OpenFile(bool inspectOnly, std::string& problem);
    OpenResult CheckSchema(bool& tableExists, std::string& problem);
    OpenResult LoadValues(std::string& problem);
    bool SetAside(std::string& aside, std::string& error);
    void CloseFile();
    bool Step(sqlite3_stmt* statement, int bindResult, std::string_view what, std::string_view key);
    void ReloadKey(std::string_view key);

    bool _open = false;
    std::filesystem::path _path;
    sqlite3* _db = nullptr;
    sqlite3_stmt* _upsert = nullptr;
    sqlite3_stmt* _deleteOne = nullptr;
    sqlite3_stmt* _deleteAll = nullptr;
    sqlite3_stmt* _selectOne = nullptr;
    Values _values;
};

} // namespace engine
