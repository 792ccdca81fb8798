#pragma once

#include <filesystem>

namespace app {

// How the window is shown, kept in display.json of the data folder across
// runs: fullscreen or a window of a size, and whether swaps wait for the
// display. A missing file gives the defaults; a damaged one is logged and
// gives the defaults too, and is replaced at the next save.
struct DisplaySettings {
    static constexpr const char* kFileName = "display.json";

    bool fullscreen = false;
    int width = 1280;
    int height = 720;
    bool vsync = true;

    static DisplaySettings Load(const std::filesystem::path& dataDir);
    // Written whole to a new file that then takes the old one's place; false (logged) on failure.
    bool Save(const std::filesystem::path& dataDir) const;
};

} // namespace app
