#include "engine/storage/KeyValueStore.h"

#include "engine/core/Log.h"

#include <cctype>
#include <climits>
#include <ctime>
#include <limits>
#include <memory>
#include <system_error>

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

std::string TimeStamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

} // namespace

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
    if (std::filesystem::exists(_path, ec)) {
        result = OpenFile(true, problem);
        CloseFile();
    }
    if (result != OpenResult::Damaged)
        result = OpenFile(false, problem);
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
        result = OpenFile(false, problem);
    }
    if (result != OpenResult::Ok) {
        CloseFile();
        Log::Error("storage: cannot use {}: {}; saved values are kept for this session only", _path.string(),
                   problem);
        return false;
    }
    return true;
}

void KeyValueStore::Close() {
    CloseFile();
    _open = false;
}

void KeyValueStore::CloseFile() {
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
    _values.clear();
}

KeyValueStore::OpenResult KeyValueStore::OpenFile(bool inspectOnly, std::string& problem) {
    _values.clear();
    int flags = inspectOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    int rc = sqlite3_open_v2(_path.c_str(), &_db, flags, nullptr);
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
            // Any further row is another problem.
            if (sqlite3_step(check.get()) == SQLITE_ROW)
                verdict += "; ...";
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
    if (schema != OpenResult::Ok || inspectOnly)
        return schema;

    // A file that can only be opened read-only still loads; every write to it
    // is refused and logged.
    if (sqlite3_db_readonly(_db, "main") != 1) {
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
        if (!EqualsNoCase(mode, "wal"))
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
    return LoadValues(problem);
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
    if (_db != nullptr) {
        int rc = BindKey(_upsert, key);
        if (rc == SQLITE_OK)
            rc = sqlite3_bind_int(_upsert, 2, value);
        if (!Step(_upsert, rc, "set", key))
            return false;
    }
    auto it = _values.find(key);
    if (it != _values.end())
        it->second = value;
    else
        _values.emplace(key, value);
    return true;
}

bool KeyValueStore::DeleteKey(std::string_view key) {
    if (!_open) {
        Log::Error("storage: cannot delete '{}': the store is not open", key);
        return false;
    }
    if (_db != nullptr && !Step(_deleteOne, BindKey(_deleteOne, key), "delete", key))
        return false;
    auto it = _values.find(key);
    if (it != _values.end())
        _values.erase(it);
    return true;
}

bool KeyValueStore::DeleteAll() {
    if (!_open) {
        Log::Error("storage: cannot delete all keys: the store is not open");
        return false;
    }
    if (_db != nullptr && !Step(_deleteAll, SQLITE_OK, "delete all keys", {}))
        return false;
    _values.clear();
    return true;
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

    if (statement == _deleteAll)
        Log::Error("storage: could not {} in {}: {}", what, _path.string(), error);
    else
        Log::Error("storage: could not {} '{}' in {}: {}", what, key, _path.string(), error);
    // A failed statement is rolled back, so memory already matches the disk;
    // read back anyway in case the failure came after the commit.
    if (statement == _deleteAll) {
        std::string ignored;
        LoadValues(ignored);
    } else {
        ReloadKey(key);
    }
    return false;
}

void KeyValueStore::ReloadKey(std::string_view key) {
    int rc = BindKey(_selectOne, key);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(_selectOne);
    if (rc == SQLITE_ROW || rc == SQLITE_DONE) {
        std::optional<int32_t> value = rc == SQLITE_ROW ? ColumnInt32(_selectOne, 0) : std::nullopt;
        auto it = _values.find(key);
        if (value && it != _values.end())
            it->second = *value;
        else if (value)
            _values.emplace(key, *value);
        else if (it != _values.end())
            _values.erase(it);
    }
    sqlite3_reset(_selectOne);
    sqlite3_clear_bindings(_selectOne);
}

} // namespace engine
