#pragma once

#include <cstdint>
#include <filesystem>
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

    static std::optional<int32_t> GetInt(std::string_view key);
    static int32_t GetInt(std::string_view key, int32_t fallback) { return GetInt(key).value_or(fallback); }
    static bool SetInt(std::string_view key, int32_t value);
    static bool HasKey(std::string_view key) { return GetInt(key).has_value(); }
};

} // namespace engine
