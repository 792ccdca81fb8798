/*
 * Keeps the window settings as a small JSON object in the data folder. Load starts from the
 * struct's defaults and overrides each value whose key is present with the right type, so a
 * partial file works too; Save writes all four values. Load reports a failure through the log and
 * the defaults, Save through the log and false.
 */
#include "app/DisplaySettings.h"

#include "engine/core/Log.h"
#include "engine/serialize/JsonDocument.h"
#include "engine/serialize/LoadContext.h"
#include "engine/serialize/SavedFile.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <system_error>

namespace app {
namespace {

// Limits for a side read from the file: 100 becomes 320 and 50000 becomes 16384.
constexpr int kMinSide = 320, kMaxSide = 16384;

} // namespace

DisplaySettings DisplaySettings::Load(const std::filesystem::path& dataDir) {
    DisplaySettings s;
    const std::filesystem::path file = dataDir / kFileName;
    std::error_code ec;
    // With an error code given, a check that fails returns false instead of throwing, so it counts
    // as a missing file and nothing is logged.
    if (!std::filesystem::exists(file, ec))
        return s;
    try {
        nlohmann::json j = engine::JsonDocument::ReadFile(file, file.string(), 64 * 1024);
        // find gives end() on anything but an object, so without this check an array would pass as
        // a file with no settings and nothing would be logged.
        if (!j.is_object())
            throw engine::LoadError(file.string() + ": not an object");
        if (auto it = j.find("fullscreen"); it != j.end() && it->is_boolean())
            s.fullscreen = it->get<bool>();
        if (auto it = j.find("vsync"); it != j.end() && it->is_boolean())
            s.vsync = it->get<bool>();
        auto side = [&](const char* key, int& out) {
            // Clamped as 64 bits before the cast, so 5000000000 gives 16384 instead of wrapping. A
            // value such as 1280.0 is no integer in JSON terms and leaves the default.
            if (auto it = j.find(key); it != j.end() && it->is_number_integer())
                out = int(std::clamp<int64_t>(it->get<int64_t>(), kMinSide, kMaxSide));
        };
        side("width", s.width);
        side("height", s.height);
    } catch (const std::exception& e) {
        engine::Log::Error("schoolday: the display settings cannot be read ({}); using the defaults",
                           e.what());
        return DisplaySettings{};
    }
    return s;
}

bool DisplaySettings::Save(const std::filesystem::path& dataDir) const {
    nlohmann::json j{{"fullscreen", fullscreen}, {"width", width}, {"height", height}, {"vsync", vsync}};
    std::string error;
    if (!engine::SavedFile::Replace(dataDir / kFileName, j.dump(2) + "\n", error)) {
        engine::Log::Error("schoolday: {}", error);
        return false;
    }
    return true;
}

} // namespace app
