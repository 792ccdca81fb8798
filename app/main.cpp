// schoolday: starts at scene 0 and runs the frame loop.

#include "app/Autoplay.h"
#include "app/DisplaySettings.h"
#include "engine/audio/Audio.h"
#include "engine/core/HeapSettings.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/CameraFeed.h"
#include "engine/render/FirstSceneAhead.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextCache.h"
#include "engine/render/Window.h"
#include "engine/serialize/Resources.h"
#include "engine/services/Analytics.h"
#include "engine/services/Device.h"
#include "engine/storage/DataFolderLock.h"
#include "engine/storage/Prefs.h"
#include "game/GameTypes.h"
#include "game/core/GamePlayUIManager.h"
#include "game/core/GamePrefs.h"
#include "game/frontend/SharedUI.h"

#include <CLI/CLI.hpp>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <thread>

#ifndef SCHOOLDAY_CONTENT_DIR
#define SCHOOLDAY_CONTENT_DIR "content"
#endif
#ifndef SCHOOLDAY_INSTALLED_CONTENT
#define SCHOOLDAY_INSTALLED_CONTENT "../share/schoolday/content"
#endif

namespace fs = std::filesystem;

namespace {

fs::path DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return fs::path(xdg) / "schoolday";
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home) / ".local/share/schoolday";
    return fs::current_path() / "schoolday-data";
}

// An installed game keeps its content beside its executable
// (<prefix>/bin/schoolday and <prefix>/share/schoolday/content); one run from
// its build folder reads the checkout's content.
fs::path DefaultContentDir() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        fs::path installed = (exe.parent_path() / SCHOOLDAY_INSTALLED_CONTENT).lexically_normal();
        if (fs::is_directory(installed, ec))
            return installed;
    }
    return SCHOOLDAY_CONTENT_DIR;
}

// The gameplay screens while a level is being played, else null.
game::GamePlayUIManager* LevelScreens() {
    game::SharedUI* shared = game::SharedUI::Instance.Get();
    return shared ? shared->gamePlayUIManager.Get() : nullptr;
}

// Pauses a level that is being played, or its cut-scene, as the pause button would.
void PauseLevel() {
    if (game::GamePlayUIManager* ui = LevelScreens(); ui && ui->CanPause())
        ui->PauseBtnClicked();
}

// A stop asked by the system (SIGTERM, or Ctrl+C in a terminal) quits at
// once, where a closed window asks first. SDL would report both alike.
volatile std::sig_atomic_t g_stopSignal = 0;

void OnStopSignal(int signal) {
    g_stopSignal = signal;
}

void HandleStopSignals() {
    setenv("SDL_NO_SIGNAL_HANDLERS", "1", 1);
    std::signal(SIGTERM, OnStopSignal);
    std::signal(SIGINT, OnStopSignal);
}

// Closing the window during a level first asks, on the exit prompt over the
// paused level; closing it again, or from the menus, quits.
bool AskBeforeQuitting() {
    game::SharedUI* shared = game::SharedUI::Instance.Get();
    if (!shared || !LevelScreens() || shared->GetActiveSubMenu(game::GamePrefs::Exit))
        return false;
    PauseLevel();
    shared->SubMenu(game::GamePrefs::Exit);
    engine::Log::Info("schoolday: the window was closed during a level; asking first");
    return true;
}

} // namespace

struct Options {
    bool headless = false;
    std::string dataDir;
    std::string settingsFile;
    double seconds = 0.0;
    double fixedDt = 0.0;
    std::optional<app::Autoplay> autoplay;
    std::string screenshot;
    std::optional<bool> fullscreen; // from the command line, over the saved setting
};

constexpr uint32_t kReplaySeed = 20240601;

// content: the first scene, being read ahead on a worker.
bool RunGame(Options& o, engine::FirstSceneAhead& content) {
    const double seconds = o.seconds, fixedDt = o.fixedDt;
    // The window outlives the world that draws into it.
    std::unique_ptr<engine::Window> window;
    app::DisplaySettings display = app::DisplaySettings::Load(o.dataDir);
    if (o.fullscreen)
        display.fullscreen = *o.fullscreen;
    engine::World world;
    // A fixed step replays a run exactly: chance, too, starts from one seed.
    if (fixedDt > 0.0)
        engine::World::Random().Seed(kReplaySeed);
    engine::Input::Current(); // reads the keyboard, mouse and touches when there is a window
    // Services of the world: they start once it exists.
    engine::Analytics::Start(o.dataDir);
    engine::Device::SetHeadless(o.headless);
    engine::Device::SetDataFolder(o.dataDir);
    engine::Device::LoadSettings(o.settingsFile); // logs each refused setting itself
    content.WaitParsed();
    if (!engine::Resources::Install(world))
        return false;
    world.LoadScene(0);
    world.Step(0.0); // the first scene loads at the end of this frame, before anything is drawn
    // The window opens with the first scene in place (the driver has been
    // loading meanwhile) and drawing starts: the first frame shown is the splash.
    if (!o.headless) {
        engine::Window::Options options;
        options.title = "School Day";
        options.width = display.width;
        options.height = display.height;
        window = engine::Window::Open(options);
        if (!window) {
            engine::Log::Error("schoolday: no window could be opened; running headless");
        } else {
            window->SetIcon((engine::Resources::ContentRoot() / "Pictures/UI/icon.png").string());
            window->SetVsync(display.vsync);
            if (display.fullscreen)
                window->SetFullscreen(true);
        }
    }
    if (window) {
        if (engine::Renderer* renderer = engine::Renderer::Install(*window)) {
            engine::Log::Info("schoolday: drawing with {}", window->Description());
            if (!renderer->Texts().OpenDefaultFont())
                engine::Log::Error("schoolday: the game's font {} is missing or damaged; texts are drawn "
                                   "with the built-in letters, without Chinese characters",
                                   renderer->Texts().DefaultFont());
        } else {
            engine::Log::Error("schoolday: the renderer could not start; running without pictures");
        }
    }

    // Sound opens once the first frame can be drawn: opening the device waits
    // for the driver libraries the window has been loading. The splash's
    // music, played at its first frame, starts as soon as it is decoded.
    engine::Audio::Init(o.headless);
    using Clock = std::chrono::steady_clock;
    auto start = Clock::now();
    auto last = start;
    bool windowActive = true;
    for (;;) {
        double elapsed;
        double dt;
        if (fixedDt > 0.0) {
            dt = fixedDt;
            elapsed = world.GetTime().realtime;
        } else {
            int fps = engine::Time::TargetFrameRate();
            auto frame = std::chrono::duration<double>(1.0 / (fps > 0 ? fps : 60));
            std::this_thread::sleep_until(last + std::chrono::duration_cast<Clock::duration>(frame));
            auto now = Clock::now();
            dt = std::chrono::duration<double>(now - last).count();
            last = now;
            elapsed = std::chrono::duration<double>(now - start).count();
        }
        if (g_stopSignal != 0) {
            engine::Log::Info("schoolday: stopped by signal {}", int(g_stopSignal));
            break;
        }
        if (engine::Input::QuitRequested() && AskBeforeQuitting())
            engine::Input::DropQuitRequest();
        if ((seconds > 0.0 && elapsed >= seconds) || engine::Device::QuitRequested() ||
            engine::Input::QuitRequested())
            break;
        if (o.autoplay) {
            auto status = o.autoplay->Tick(world);
            if (status == app::Autoplay::Status::Failed) {
                std::fprintf(stderr, "%s\n", o.autoplay->Failure().c_str());
                return false;
            }
            if (status == app::Autoplay::Status::Finished)
                break;
        }
        world.Step(dt);
        if (window) {
            // In the background the game holds: a level pauses, and the sound with it.
            if (bool active = engine::Input::WindowActive(); active != windowActive) {
                windowActive = active;
                engine::Audio::SetPaused(!active);
                if (!active)
                    PauseLevel();
                engine::Log::Info("schoolday: the window is {}", active ? "back" : "in the background");
            }
            if (engine::Input::GetButtonDown("Fullscreen") &&
                window->SetFullscreen(!window->IsFullscreen())) {
                display.fullscreen = window->IsFullscreen();
                display.Save(o.dataDir);
            }
        }
    }
    if (window && !window->IsFullscreen()) {
        glm::ivec2 size = window->WindowSize();
        if (size.x > 0 && size.y > 0 && (size.x != display.width || size.y != display.height)) {
            display.width = size.x;
            display.height = size.y;
            display.Save(o.dataDir);
        }
    }
    if (!o.screenshot.empty()) {
        if (engine::Renderer* renderer = engine::Renderer::Installed())
            renderer->Screenshot(o.screenshot);
        else
            engine::Log::Info("schoolday: no window, so no screenshot for {}", o.screenshot);
    }
    engine::Log::Info("schoolday: quit after {:.2f} s, {} frames", world.GetTime().realtime,
                      world.GetTime().frameCount);
    return true;
}

int main(int argc, char** argv) {
    engine::HeapSettings::ReturnLargeBlocks();
    CLI::App app{"schoolday"};
    bool headless = false;
    std::string dataDir = DefaultDataDir().string();
    std::string contentDir = DefaultContentDir().string();
    double seconds = 0.0;
    double fixedDt = 0.0;
    std::string settings;
    std::string autoplayFile;
    std::string screenshot;
    app.add_flag("--headless", headless, "no window and no sound device");
    app.add_option("--data-dir", dataDir, "where prefs.sqlite3 and the other saved files live");
    app.add_option("--content", contentDir, "the content folder")->check(CLI::ExistingDirectory);
    // NaN passes every comparison, so the ranges are checked as finite numbers first.
    auto finiteIn = [](double lowest, double highest) {
        return CLI::Validator(
            [lowest, highest](std::string& text) {
                double v = 0.0;
                bool ok =
                    CLI::detail::lexical_cast(text, v) && std::isfinite(v) && v >= lowest && v <= highest;
                return ok ? std::string()
                          : "expected a number from " + CLI::detail::to_string(lowest) + " to " +
                                CLI::detail::to_string(highest) + ", got " + text;
            },
            "");
    };
    app.add_option("--seconds", seconds, "quit after this many seconds of real time (0 to 86400)")
        ->check(finiteIn(0.0, 86400.0));
    app.add_option("--fixed-dt", fixedDt,
                   "step with this fixed frame time (0.0001 to 1 s); chance replays too")
        ->check(finiteIn(0.0001, 1.0));
    app.add_option("--settings", settings,
                   "the build settings (links, ad units); default content/config/settings.json")
        ->check(CLI::ExistingFile);
    app.add_option("--autoplay", autoplayFile, "play a script of player actions")->check(CLI::ExistingFile);
    app.add_option("--screenshot", screenshot, "write a screenshot when quitting");
    bool fullscreen = false, windowed = false;
    app.add_flag("--fullscreen", fullscreen, "fill the screen (F11 switches; the choice is saved)");
    app.add_flag("--windowed", windowed, "show a window")->excludes("--fullscreen");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Help exits 0; every refused option or value exits 2.
        return app.exit(e) == 0 ? 0 : 2;
    }

    HandleStopSignals();
    game::RegisterGameTypes();
    engine::Log::Info("schoolday: content from {}", contentDir);
    engine::Resources::SetContentRoot(contentDir);
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    // Two games on one data folder would overwrite each other's progress.
    std::unique_ptr<engine::DataFolderLock> lock;
    std::string lockError;
    auto locked = engine::DataFolderLock::Acquire(dataDir, lock, lockError);
    if (locked == engine::DataFolderLock::Result::HeldByAnother) {
        std::fprintf(stderr, "schoolday: %s; close it first\n", lockError.c_str());
        return 3;
    }
    if (locked == engine::DataFolderLock::Result::Unavailable)
        engine::Log::Info("schoolday: the data folder cannot be locked ({})", lockError);
    // The first scene's files are parsed (and its pictures decoded) on one
    // worker and the GL driver loads on another while the game opens its
    // saved state and builds the first scene. The parser's thread starts
    // first: a thread started while the driver's libraries load waits for
    // the dynamic linker.
    engine::FirstSceneAhead content(!headless);
    if (!headless)
        engine::Window::Prepare();
    engine::Prefs::Open(dataDir);
    engine::CameraFeed::SetPhotoRoot(dataDir);

    std::string settingsFile =
        settings.empty() ? (fs::path(contentDir) / "config/settings.json").string() : settings;
    Options options{headless, dataDir,      settingsFile, seconds,
                    fixedDt,  std::nullopt, screenshot,   std::nullopt};
    if (fullscreen || windowed)
        options.fullscreen = fullscreen;
    if (!autoplayFile.empty()) {
        std::string error;
        options.autoplay = app::Autoplay::Load(autoplayFile, error);
        if (!options.autoplay) {
            std::fprintf(stderr, "autoplay: %s\n", error.c_str());
            return 2;
        }
    }
    bool ran = RunGame(options, content);
    engine::Audio::Shutdown();
    return ran ? 0 : 1;
}
