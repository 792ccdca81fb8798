#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

namespace engine {

// The game's saved store for the whole process: string key to 32-bit int.
// Open() puts it in the data folder's prefs.sqlite3; until then (and in
// tests) it keeps values in memory only.
class Prefs {
public:
    static bool Open(const std::filesystem::path& dataFolder);
    static void Close();
    // Forgets everything and keeps values in memory only (tests).
    static void UseMemory();
    static bool IsPersistent();
    // False once changes are kept for this session only (no file, a file
    // that can only be read, a failed write). Memory-only tests count as saving.
    static bool IsSaving();
    // True once per process, the first time it is asked after saving stopped:
    // the moment to tell the player.
    static bool TakeUnsavedNotice();

    static std::optional<int32_t> GetInt(std::string_view key);
    static int32_t GetInt(std::string_view key, int32_t fallback) { return GetInt(key).value_or(fallback); }
    static bool SetInt(std::string_view key, int32_t value);
    static bool HasKey(std::string_view key) { return GetInt(key).has_value(); }
    // Reads the saved value (another process may have changed it), saves
    // change(value) and returns it; see KeyValueStore::Update.
    static int32_t Update(std::string_view key, const std::function<int32_t(std::optional<int32_t>)>& change);
};

} // namespace engine
