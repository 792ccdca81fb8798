#pragma once

#include "engine/services/DeviceSettings.h"

#include <filesystem>
#include <string>

namespace engine {

// The platform as the game sees it: the build's settings, quality level,
// frame rate, opening links and quitting. One per world; main thread only.
class Device {
public:
    static constexpr int QualityLevelCount = 6;

    // Reads the settings file; on any problem logs it and keeps the
    // defaults for what could not be read. Without a call, the first use
    // reads config/settings.json of the content folder.
    static bool LoadSettings(const std::filesystem::path& file);
    static const DeviceSettings& Settings();
    static const std::string& ApplicationIdentifier();

    // 0 (lowest) to QualityLevelCount - 1; out-of-range levels are clamped.
    static int QualityLevel();
    static void SetQualityLevel(int level);
    static int TargetFrameRate();
    static void SetTargetFrameRate(int framesPerSecond);

    // Headless (the default, and in tests): links are recorded, not opened.
    // Otherwise OpenLink starts xdg-open with the link as its one argument.
    static void SetHeadless(bool headless);
    // Opens an allowed link (see LinkPolicy); a refused one is logged and
    // false. The last link opened or recorded stays readable.
    static bool OpenLink(const std::string& url);
    static const std::string& LastOpenedLink();

    // The persistent data folder (prefs, analytics, downloads); empty when
    // the run keeps nothing on disk.
    static void SetDataFolder(std::filesystem::path folder);
    static const std::filesystem::path& DataFolder();

    // Asks the app loop to end after this frame.
    static void Quit();
    static bool QuitRequested();

private:
    static Device& Instance();
    void EnsureSettings();

    DeviceSettings _settings;
    bool _settingsLoaded = false;
    int _qualityLevel = -1; // from the settings until set
    bool _headless = true;
    bool _quit = false;
    std::string _lastLink;
    std::filesystem::path _dataFolder;
};

} // namespace engine
