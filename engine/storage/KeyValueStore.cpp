#include "engine/storage/KeyValueStore.h"

#include "engine/core/Log.h"
#include "engine/storage/WalCheckpointer.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <ctime>
#include <limits>
#include <memory>
#include <random>
#include <system_error>
#include <unistd.h>

#include <sqlite3.h>

namespace engine {
namespace {

// A write waits this long for another connection's lock before it fails.
constexpr int BusyTimeoutMs = 100;

// Codes that mean the file itself is bad, as opposed to busy, read-only or missing.
bool IsDamage(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

std::string Describe(sqlite3* db, int rc) {
    std::string text = sqlite3_errstr(rc);
    const char* message = db != nullptr ? sqlite3_errmsg(db) : nullptr;
    if (message != nullptr && text != message)
        text += std::string(": ") + message;
    return text;
}

bool EqualsNoCase(std::string_view actual, std::string_view expected) {
    if (actual.size() != expected.size())
        return false;
    for (size_t i = 0; i < actual.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(actual[i])) !=
            std::tolower(static_cast<unsigned char>(expected[i])))
            return false;
    return true;
}

using Statement = std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)>;

Statement Prepare(sqlite3* db, const char* sql, int& rc) {
    sqlite3_stmt* statement = nullptr;
    rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    return Statement(statement, &sqlite3_finalize);
}

std::string_view ColumnText(sqlite3_stmt* statement, int column) {
    const unsigned char* text = sqlite3_column_text(statement, column);
    if (text == nullptr)
        return {};
    return {reinterpret_cast<const char*>(text),
            static_cast<size_t>(sqlite3_column_bytes(statement, column))};
}

// A value that is not a 32-bit integer (another program wrote a bigger number,
// a real or text) reads as absent rather than clamped: a clamped number is one
// nobody wrote, while absent lets the caller's default apply.
std::optional<int32_t> ColumnInt32(sqlite3_stmt* statement, int column) {
    if (sqlite3_column_type(statement, column) != SQLITE_INTEGER)
        return std::nullopt;
    sqlite3_int64 value = sqlite3_column_int64(statement, column);
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return static_cast<int32_t>(value);
}

// Binds the key as text. An empty view may have a null data pointer, which
// SQLite would store as NULL; bind an empty string instead.
int BindKey(sqlite3_stmt* statement, std::string_view key) {
    if (key.size() > static_cast<size_t>(INT_MAX))
        return SQLITE_TOOBIG;
    const char* data = key.data() != nullptr ? key.data() : "";
    return sqlite3_bind_text(statement, 1, data, static_cast<int>(key.size()), SQLITE_STATIC);
}

// Set with PRAGMA application_id on every store this game creates ("SCHL").
constexpr int32_t ApplicationId = 0x5343484C;

// What says which database a file is: its application id and the random
// identity row the store wrote when it created it.
struct Identity {
    bool readable = false;
    int64_t applicationId = 0;
    std::optional<int64_t> id;
    bool operator==(const Identity&) const = default;
};

Identity ReadIdentity(const std::string& file, int flags) {
    Identity identity;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, flags, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, BusyTimeoutMs);
        int rc = SQLITE_OK;
        Statement check = Prepare(db, "PRAGMA quick_check", rc);
        bool healthy =
            rc == SQLITE_OK && sqlite3_step(check.get()) == SQLITE_ROW && ColumnText(check.get(), 0) == "ok";
        Statement app = Prepare(db, "PRAGMA application_id", rc);
        if (healthy && rc == SQLITE_OK && sqlite3_step(app.get()) == SQLITE_ROW) {
            identity.applicationId = sqlite3_column_int64(app.get(), 0);
            identity.readable = true;
        }
        Statement row = Prepare(db, "SELECT id FROM store_identity LIMIT 1", rc);
        if (rc == SQLITE_OK && sqlite3_step(row.get()) == SQLITE_ROW)
            identity.id = sqlite3_column_int64(row.get(), 0);
    }
    sqlite3_close(db);
    return identity;
}

std::string TimeStamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

} // namespace

KeyValueStore::KeyValueStore() = default;

KeyValueStore::~KeyValueStore() {
    Close();
}

bool KeyValueStore::Open(const std::filesystem::path& folder) {
    Close();
    _open = true;
    _path = folder / FileName;

    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        Log::Error("storage: cannot create data folder {}: {}; saved values are kept for this session only",
                   folder.string(), ec.message());
        return false;
    }

    // An existing file is judged through a read-only connection first: closing
    // a read-write one to a damaged file can delete its -wal or checkpoint
    // into it, and what is set aside should be exactly what was found.
    std::string problem;
    OpenResult result = OpenResult::Ok;
    const bool existed = std::filesystem::exists(_path, ec);
    if (existed) {
        SetForeignLogAside();
        result = OpenFile(Mode::Inspect, problem);
        CloseFile();
    }
    if (result != OpenResult::Damaged)
        result = OpenFile(Mode::ReadWrite, problem);
    if (result == OpenResult::ReadOnly) {
        CloseFile(true);
        Log::Error("storage: {} can only be read; loaded {} saved value(s), and changes are kept for this "
                   "session only",
                   _path.string(), _values.size());
        return false;
    }
    if (result == OpenResult::Damaged) {
        CloseFile();
        std::string aside;
        std::string error;
        if (!SetAside(aside, error)) {
            Log::Error(
                "storage: {} is damaged ({}) and cannot be moved aside to {}: {}; saved values are kept "
                "for this session only",
                _path.string(), problem, aside, error);
            return false;
        }
        Log::Error("storage: {} is damaged ({}); moved it to {} and started an empty store", _path.string(),
                   problem, aside);
        result = OpenFile(Mode::ReadWrite, problem);
    }
    if (result != OpenResult::Ok) {
        CloseFile();
        // A folder that cannot be written to may still hold a save that can be read.
        if (existed && OpenReadOnly(problem))
            return false;
        Log::Error("storage: cannot use {}: {}; saved values are kept for this session only", _path.string(),
                   problem);
        return false;
    }
    return true;
}

bool KeyValueStore::OpenReadOnly(const std::string& why) {
    std::string problem;
    OpenResult result = OpenFile(Mode::Read, problem);
    if (result == OpenResult::Unavailable) {
        CloseFile();
        result = OpenFile(Mode::ReadUnchanging, problem);
    }
    if (result != OpenResult::Ok) {
        CloseFile();
        return false;
    }
    CloseFile(true);
    Log::Error("storage: {} can only be read ({}); loaded {} saved value(s), and changes are kept for this "
               "session only",
               _path.string(), why, _values.size());
    return true;
}

// A -wal is replayed into whatever file it sits beside. One that holds
// another database would replace the player's save, so the file's identity
// alone (read from a copy without the log) is compared with what the log
// would make of it. A file with no identity yet cannot be told apart: its
// log is trusted.
void KeyValueStore::SetForeignLogAside() {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path wal = _path.string() + "-wal";
    if (!fs::exists(wal, ec) || fs::file_size(wal, ec) == 0 || ec)
        return;
    static int copies = 0;
    const fs::path copy =
        fs::temp_directory_path(ec) /
        ("schoolday-store-check-" + std::to_string(::getpid()) + "-" + std::to_string(++copies));
    if (ec || !fs::copy_file(_path, copy, fs::copy_options::overwrite_existing, ec)) {
        return;
    }
    Identity alone = ReadIdentity(copy.string(), SQLITE_OPEN_READWRITE);
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        fs::remove(copy.string() + suffix, ec);
    if (!alone.readable || !alone.id)
        return;
    Identity withLog = ReadIdentity(_path.string(), SQLITE_OPEN_READONLY);
    if (withLog == alone)
        return;
    std::string base = _path.string() + "-wal.foreign-" + TimeStamp();
    std::string target = base;
    for (int n = 2; fs::exists(target, ec); ++n)
        target = base + "-" + std::to_string(n);
    fs::rename(wal, target, ec);
    if (ec) {
        Log::Error("storage: {} belongs to another database and cannot be moved aside: {}", wal.string(),
                   ec.message());
        return;
    }
    fs::remove(_path.string() + "-shm", ec);
    Log::Error(
        "storage: {} belongs to another database; moved it to {} and kept the saved values as they were",
        wal.string(), target);
}

void KeyValueStore::Close() {
    CloseFile();
    _open = false;
    _writeFailed = false;
}

void KeyValueStore::CloseFile(bool keepValues) {
    // Its thread finishes a copy under way; closing the last connection then
    // copies the rest of the log itself.
    _checkpointer.reset();
    for (sqlite3_stmt** statement : {&_upsert, &_deleteOne, &_deleteAll, &_selectOne}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
    if (_db != nullptr) {
        int rc = sqlite3_close(_db);
        if (rc != SQLITE_OK)
            Log::Error("storage: closing {} failed: {}", _path.string(), sqlite3_errstr(rc));
        _db = nullptr;
    }
    if (!keepValues)
        _values.clear();
}

KeyValueStore::OpenResult KeyValueStore::OpenFile(Mode mode, std::string& problem) {
    _values.clear();
    int flags = mode == Mode::ReadWrite ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY;
    std::string name = _path.string();
    if (mode == Mode::ReadUnchanging) {
        // Where not even the -shm can be made: read the file as it stands.
        flags |= SQLITE_OPEN_URI;
        name = "file:";
        for (char c : _path.string()) {
            if (c == '%' || c == '?' || c == '#') {
                char hex[4];
                std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
                name += hex;
            } else {
                name += c;
            }
        }
        name += "?immutable=1";
    }
    int rc = sqlite3_open_v2(name.c_str(), &_db, flags, nullptr);
    auto fail = [&](int code) {
        problem = Describe(_db, code);
        return IsDamage(code) ? OpenResult::Damaged : OpenResult::Unavailable;
    };
    if (rc != SQLITE_OK)
        return fail(rc);
    sqlite3_extended_result_codes(_db, 1);
    sqlite3_busy_timeout(_db, BusyTimeoutMs);

    // Opening never reads the file; the first statement does. quick_check also
    // finds damaged pages behind an intact header. Nothing is written before
    // the file has passed it and the table check.
    std::string verdict;
    {
        Statement check = Prepare(_db, "PRAGMA quick_check", rc);
        if (rc == SQLITE_OK && (rc = sqlite3_step(check.get())) == SQLITE_ROW) {
            verdict = ColumnText(check.get(), 0);
            // Any further row is another problem. One log line each: no newlines.
            if (sqlite3_step(check.get()) == SQLITE_ROW)
                verdict += "; ...";
            std::replace(verdict.begin(), verdict.end(), '\n', ' ');
            std::replace(verdict.begin(), verdict.end(), '\r', ' ');
            rc = SQLITE_OK;
        }
    }
    if (rc != SQLITE_OK)
        return fail(rc);
    if (verdict != "ok") {
        problem = "integrity check: " + verdict;
        return OpenResult::Damaged;
    }

    bool tableExists = false;
    OpenResult schema = CheckSchema(tableExists, problem);
    if (schema != OpenResult::Ok || mode == Mode::Inspect)
        return schema;

    // A file that can only be read still loads; the session then runs from memory.
    if (mode != Mode::ReadWrite || sqlite3_db_readonly(_db, "main") == 1) {
        OpenResult loaded = tableExists ? LoadValues(problem) : OpenResult::Ok;
        return loaded == OpenResult::Ok && mode == Mode::ReadWrite ? OpenResult::ReadOnly : loaded;
    }
    bool wal = false;
    {
        std::string mode;
        {
            Statement wal = Prepare(_db, "PRAGMA journal_mode=WAL", rc);
            if (rc == SQLITE_OK && (rc = sqlite3_step(wal.get())) == SQLITE_ROW) {
                mode = ColumnText(wal.get(), 0);
                rc = SQLITE_OK;
            }
        }
        if (rc != SQLITE_OK)
            return fail(rc);
        wal = EqualsNoCase(mode, "wal");
        if (!wal)
            Log::Error("storage: {} cannot use write-ahead logging (journal mode {})", _path.string(), mode);
        if ((rc = sqlite3_exec(_db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr)) != SQLITE_OK)
            return fail(rc);
    }
    if (!tableExists) {
        rc = sqlite3_exec(_db, "CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL)", nullptr,
                          nullptr, nullptr);
        if (rc != SQLITE_OK)
            return fail(rc);
    }
    if (OpenResult identity = EnsureIdentity(problem); identity != OpenResult::Ok)
        return identity;

    struct Prepared {
        sqlite3_stmt** statement;
        const char* sql;
    };
    for (const Prepared& p : {
             Prepared{&_upsert, "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
                                "ON CONFLICT(key) DO UPDATE SET value = excluded.value"},
             Prepared{&_deleteOne, "DELETE FROM prefs WHERE key = ?1"},
             Prepared{&_deleteAll, "DELETE FROM prefs"},
             Prepared{&_selectOne, "SELECT value FROM prefs WHERE key = ?1"},
         }) {
        rc = sqlite3_prepare_v3(_db, p.sql, -1, SQLITE_PREPARE_PERSISTENT, p.statement, nullptr);
        if (rc != SQLITE_OK)
            return fail(rc);
    }
    OpenResult loaded = LoadValues(problem);
    if (loaded == OpenResult::Ok && wal) {
        _checkpointer = std::make_unique<WalCheckpointer>(_path.string());
        _checkpointer->Attach(_db);
    }
    return loaded;
}

// A file whose prefs table has another shape was written by something else
// and counts as damaged.
KeyValueStore::OpenResult KeyValueStore::CheckSchema(bool& tableExists, std::string& problem) {
    int rc = SQLITE_OK;
    std::string type;
    {
        Statement find = Prepare(_db, "SELECT type FROM sqlite_master WHERE name = 'prefs'", rc);
        if (rc == SQLITE_OK && (rc = sqlite3_step(find.get())) == SQLITE_ROW)
            type = ColumnText(find.get(), 0);
    }
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        problem = Describe(_db, rc);
        return IsDamage(rc) ? OpenResult::Damaged : OpenResult::Unavailable;
    }
    tableExists = !type.empty();
    if (!tableExists)
        return OpenResult::Ok;
    if (type != "table") {
        problem = "prefs is a " + type + ", not a table";
        return OpenResult::Damaged;
    }

    int columns = 0;
    bool keyOk = false;
    bool valueOk = false;
    {
        // Rows: cid, name, type, notnull, dflt_value, pk.
        Statement info = Prepare(_db, "PRAGMA table_info(prefs)", rc);
        if (rc == SQLITE_OK) {
            while ((rc = sqlite3_step(info.get())) == SQLITE_ROW) {
                ++columns;
                std::string_view name = ColumnText(info.get(), 1);
                std::string_view declared = ColumnText(info.get(), 2);
                int notNull = sqlite3_column_int(info.get(), 3);
                int pk = sqlite3_column_int(info.get(), 5);
                if (name == "key")
                    keyOk = EqualsNoCase(declared, "TEXT") && pk == 1;
                else if (name == "value")
                    valueOk = EqualsNoCase(declared, "INTEGER") && notNull == 1 && pk == 0;
            }
        }
    }
    if (rc != SQLITE_DONE) {
        problem = Describe(_db, rc);
        return IsDamage(rc) ? OpenResult::Damaged : OpenResult::Unavailable;
    }
    if (columns != 2 || !keyOk || !valueOk) {
        problem = "table prefs has another layout";
        return OpenResult::Damaged;
    }
    return OpenResult::Ok;
}

// Marks the file as this game's store, once: the application id and a random
// identity row, copied into the main file at once so that a log found beside
// it later can be checked against it. Every change of prefs also counts in
// the identity row, so every transaction in a log carries the identity of
// the store that wrote it.
KeyValueStore::OpenResult KeyValueStore::EnsureIdentity(std::string& problem) {
    int rc = sqlite3_exec(
        _db,
        "CREATE TABLE IF NOT EXISTS store_identity(id INTEGER NOT NULL, writes INTEGER NOT NULL);"
        "CREATE TRIGGER IF NOT EXISTS prefs_insert AFTER INSERT ON prefs BEGIN "
        "UPDATE store_identity SET writes = writes + 1; END;"
        "CREATE TRIGGER IF NOT EXISTS prefs_update AFTER UPDATE ON prefs BEGIN "
        "UPDATE store_identity SET writes = writes + 1; END;"
        "CREATE TRIGGER IF NOT EXISTS prefs_delete AFTER DELETE ON prefs BEGIN "
        "UPDATE store_identity SET writes = writes + 1; END;",
        nullptr, nullptr, nullptr);
    bool present = false;
    if (rc == SQLITE_OK) {
        Statement row = Prepare(_db, "SELECT id FROM store_identity LIMIT 1", rc);
        if (rc == SQLITE_OK) {
            rc = sqlite3_step(row.get());
            present = rc == SQLITE_ROW;
            rc = rc == SQLITE_ROW || rc == SQLITE_DONE ? SQLITE_OK : rc;
        }
    }
    if (rc == SQLITE_OK && !present) {
        std::random_device random;
        int64_t id = (int64_t(random()) << 31 ^ int64_t(random())) & std::numeric_limits<int64_t>::max();
        std::string sql = "PRAGMA application_id = " + std::to_string(ApplicationId) +
                          "; INSERT INTO store_identity(id, writes) VALUES(" + std::to_string(id) + ", 0)";
        rc = sqlite3_exec(_db, sql.c_str(), nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK)
            sqlite3_wal_checkpoint_v2(_db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    }
    if (rc != SQLITE_OK) {
        problem = Describe(_db, rc);
        return IsDamage(rc) ? OpenResult::Damaged : OpenResult::Unavailable;
    }
    return OpenResult::Ok;
}

KeyValueStore::OpenResult KeyValueStore::LoadValues(std::string& problem) {
    int rc = SQLITE_OK;
    Values values;
    int unreadable = 0;
    {
        Statement all = Prepare(_db, "SELECT key, value FROM prefs", rc);
        if (rc == SQLITE_OK) {
            while ((rc = sqlite3_step(all.get())) == SQLITE_ROW) {
                std::optional<int32_t> value = ColumnInt32(all.get(), 1);
                if (value)
                    values.emplace(ColumnText(all.get(), 0), *value);
                else
                    ++unreadable;
            }
        }
    }
    if (rc != SQLITE_DONE) {
        problem = Describe(_db, rc);
        return IsDamage(rc) ? OpenResult::Damaged : OpenResult::Unavailable;
    }
    if (unreadable > 0)
        Log::Error("storage: {} holds {} value(s) that are not 32-bit integers; those keys read as absent",
                   _path.string(), unreadable);
    _values = std::move(values);
    return OpenResult::Ok;
}

bool KeyValueStore::SetAside(std::string& aside, std::string& error) {
    std::string base = _path.string() + ".damaged-" + TimeStamp();
    std::string target = base;
    std::error_code ec;
    for (int n = 2; std::filesystem::exists(target, ec) || std::filesystem::exists(target + "-wal", ec); ++n)
        target = base + "-" + std::to_string(n);
    aside = target;

    std::filesystem::rename(_path, target, ec);
    if (ec) {
        error = ec.message();
        return false;
    }
    // A stale log next to a new file would be replayed into it: move it too.
    for (const char* companion : {"-wal", "-shm"}) {
        std::filesystem::path from = _path.string() + companion;
        if (!std::filesystem::exists(from, ec))
            continue;
        std::filesystem::rename(from, target + companion, ec);
        if (ec) {
            error = from.string() + ": " + ec.message();
            return false;
        }
    }
    return true;
}

std::optional<int32_t> KeyValueStore::GetInt(std::string_view key) const {
    auto it = _values.find(key);
    if (it == _values.end())
        return std::nullopt;
    return it->second;
}

bool KeyValueStore::HasKey(std::string_view key) const {
    return _values.find(key) != _values.end();
}

bool KeyValueStore::SetInt(std::string_view key, int32_t value) {
    if (!_open) {
        Log::Error("storage: cannot set '{}': the store is not open", key);
        return false;
    }
    bool saved = true;
    if (_db != nullptr) {
        int rc = BindKey(_upsert, key);
        if (rc == SQLITE_OK)
            rc = sqlite3_bind_int(_upsert, 2, value);
        saved = Step(_upsert, rc, "set", key);
    }
    auto it = _values.find(key);
    if (it != _values.end())
        it->second = value;
    else
        _values.emplace(key, value);
    return saved;
}

int32_t KeyValueStore::Update(std::string_view key,
                              const std::function<int32_t(std::optional<int32_t>)>& change) {
    if (!_open) {
        Log::Error("storage: cannot update '{}': the store is not open", key);
        return change(GetInt(key));
    }
    if (_db == nullptr) {
        int32_t value = change(GetInt(key));
        _values.insert_or_assign(std::string(key), value);
        return value;
    }
    // IMMEDIATE takes the write lock first, so nobody writes between the read and the write.
    int rc = sqlite3_exec(_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    std::optional<int32_t> current = GetInt(key);
    if (rc == SQLITE_OK) {
        rc = BindKey(_selectOne, key);
        if (rc == SQLITE_OK)
            rc = sqlite3_step(_selectOne);
        if (rc == SQLITE_ROW || rc == SQLITE_DONE) {
            current = rc == SQLITE_ROW ? ColumnInt32(_selectOne, 0) : std::nullopt;
            rc = SQLITE_OK;
        }
        sqlite3_reset(_selectOne);
        sqlite3_clear_bindings(_selectOne);
    }
    int32_t value = change(current);
    if (rc == SQLITE_OK) {
        rc = BindKey(_upsert, key);
        if (rc == SQLITE_OK)
            rc = sqlite3_bind_int(_upsert, 2, value);
        if (rc == SQLITE_OK)
            rc = sqlite3_step(_upsert);
        rc = rc == SQLITE_DONE ? SQLITE_OK : rc;
        sqlite3_reset(_upsert);
        sqlite3_clear_bindings(_upsert);
    }
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(_db, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        std::string error = Describe(_db, rc);
        if (!sqlite3_get_autocommit(_db))
            sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
        _writeFailed = true;
        Log::Error("storage: could not set '{}' in {}: {}; the change is kept for this session only", key,
                   _path.string(), error);
    }
    _values.insert_or_assign(std::string(key), value);
    return value;
}

bool KeyValueStore::DeleteKey(std::string_view key) {
    if (!_open) {
        Log::Error("storage: cannot delete '{}': the store is not open", key);
        return false;
    }
    bool saved = _db == nullptr || Step(_deleteOne, BindKey(_deleteOne, key), "delete", key);
    auto it = _values.find(key);
    if (it != _values.end())
        _values.erase(it);
    return saved;
}

bool KeyValueStore::DeleteAll() {
    if (!_open) {
        Log::Error("storage: cannot delete all keys: the store is not open");
        return false;
    }
    bool saved = _db == nullptr || Step(_deleteAll, SQLITE_OK, "delete all keys", {});
    _values.clear();
    return saved;
}

// Runs one bound statement as its own transaction. bindResult carries a
// failed bind through so that it is logged like any other failure.
bool KeyValueStore::Step(sqlite3_stmt* statement, int bindResult, std::string_view what,
                         std::string_view key) {
    int rc = bindResult == SQLITE_OK ? sqlite3_step(statement) : bindResult;
    std::string error = rc == SQLITE_DONE ? std::string() : Describe(_db, rc);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    if (rc == SQLITE_DONE)
        return true;

    // A failed statement is rolled back: the disk keeps the earlier value,
    // memory keeps the change for the session.
    _writeFailed = true;
    if (statement == _deleteAll)
        Log::Error("storage: could not {} in {}: {}; the change is kept for this session only", what,
                   _path.string(), error);
    else
        Log::Error("storage: could not {} '{}' in {}: {}; the change is kept for this session only", what,
                   key, _path.string(), error);
    return false;
}

} // namespace engine
