/*
 * Keeps one world's platform state: settings, quality level, last link, quit flag and data folder.
 * Settings are read on first use unless LoadSettings ran before, and getters that need them go
 * through Settings. A link passes LinkPolicy, is recorded, and then either stops there in headless
 * mode or goes to a child process. The frame rate is not held here but passed on to Time.
 */
#include "engine/services/Device.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/serialize/JsonDocument.h"
#include "engine/serialize/LoadContext.h"
#include "engine/serialize/Resources.h"
#include "engine/services/LinkPolicy.h"

#include <algorithm>
#include <cstring>
#include <nlohmann/json.hpp>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace engine {
namespace {

// Starts xdg-open without a shell, the link as one argument, and reaps it.
bool Spawn(const std::string& url) {
    std::string program = "xdg-open";
    std::string link = url;
    // posix_spawnp takes non-const char pointers, hence the two local strings, and the list must
    // end in null.
    char* argv[] = {program.data(), link.data(), nullptr};
    pid_t pid = 0;
    // The error comes back as the return value, not through errno.
    int error = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (error != 0) {
        Log::Error("Device: OpenLink: cannot start xdg-open: {}", std::strerror(error));
        return false;
    }
    // An ended child stays a zombie until waited for; a detached thread does the waiting so the
    // caller need not block.
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
    return true;
}

} // namespace

Device& Device::Instance() {
    return World::Current().Service<Device>();
}

void Device::EnsureSettings() {
    if (!_settingsLoaded)
        LoadSettings(Resources::ContentRoot() / "config" / "settings.json");
}

bool Device::LoadSettings(const std::filesystem::path& file) {
    Device& self = Instance();
    // Set before anything can fail, so EnsureSettings does not read and report a bad file again on
    // each use.
    self._settingsLoaded = true;
    self._settings = {};
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        Log::Error("Device: settings: cannot read {}; using the defaults", file.string());
        return false;
    }
    nlohmann::json j;
    try {
        j = JsonDocument::ReadFile(file, file.string(), DeviceSettings::MaxFileBytes);
    } catch (const LoadError& e) {
        Log::Error("Device: settings: {}; using the defaults", e.what());
        return false;
    }
    std::vector<std::string> errors;
    self._settings = DeviceSettings::FromJson(j, errors);
    for (const std::string& e : errors)
        Log::Error("Device: settings: {}: {}", file.string(), e);
    if (!errors.empty())
        Log::Error(
            "Device: settings: {}: {} problem(s); those settings keep their defaults, the rest are in use",
            file.string(), errors.size());
    return errors.empty();
}

const DeviceSettings& Device::Settings() {
    Device& self = Instance();
    self.EnsureSettings();
    return self._settings;
}

const std::string& Device::ApplicationIdentifier() {
    return Settings().applicationIdentifier;
}

int Device::QualityLevel() {
    Device& self = Instance();
    // -1 means not set: the settings' level applies until SetQualityLevel stores one, which then
    // wins even over settings loaded later.
    return self._qualityLevel >= 0 ? self._qualityLevel : Settings().qualityLevel;
}

void Device::SetQualityLevel(int level) {
    // With six levels the range is 0 to 5, so 9 becomes 5 and -3 becomes 0; no call can bring back
    // -1.
    Instance()._qualityLevel = std::clamp(level, 0, QualityLevelCount - 1);
}

int Device::TargetFrameRate() {
    return Time::TargetFrameRate();
}

void Device::SetTargetFrameRate(int framesPerSecond) {
    Time::SetTargetFrameRate(framesPerSecond);
}

void Device::SetHeadless(bool headless) {
    Instance()._headless = headless;
}

bool Device::OpenLink(const std::string& url) {
    std::string reason;
    if (!LinkPolicy::IsAllowed(url, reason)) {
        // The link itself may be anything; log only its length.
        Log::Error("Device: OpenLink: refused a link of {} characters: {}", url.size(), reason);
        return false;
    }
    Device& self = Instance();
    // Stored before the headless check, so it is kept even when starting the program fails.
    self._lastLink = url;
    if (self._headless) {
        Log::Info("Device: OpenLink: {}", url);
        return true;
    }
    return Spawn(url);
}

const std::string& Device::LastOpenedLink() {
    return Instance()._lastLink;
}

void Device::Quit() {
    Instance()._quit = true;
}

bool Device::QuitRequested() {
    return Instance()._quit;
}

void Device::SetDataFolder(std::filesystem::path folder) {
    Instance()._dataFolder = std::move(folder);
}

const std::filesystem::path& Device::DataFolder() {
    return Instance()._dataFolder;
}

} // namespace engine
