// The game as a player runs it, on the software renderer at 1280x720: frames
// per second of each gameplay scene with a level running and how a frame
// splits between game logic and drawing, a synthetic scene of 200 lit
// primitives under a UI panel, the time from start to the main menu and to
// a level's first frame, and the resident memory after a level was played.
//
// It needs the game library. Without it (SCHOOLDAY_BENCH_GAME undefined) the
// program only says so; see bench/README.md.

#ifndef SCHOOLDAY_BENCH_GAME

#include <cstdio>

int main() {
    std::fprintf(stderr, "bench_game: built without the game library; link game into bench_game and "
                         "define SCHOOLDAY_BENCH_GAME (see bench/README.md)\n");
    return 1;
}

#else

#include "app/Autoplay.h"
#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/core/HeapSettings.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/mesh/Primitives.h"
#include "engine/render/Camera.h"
#include "engine/render/FirstSceneAhead.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderScene.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/serialize/Resources.h"
#include "engine/services/Analytics.h"
#include "engine/services/Device.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiNavigator.h"
#include "engine/ui/UiScreen.h"
#include "game/GameTypes.h"
#include "game/core/GamePlayManager.h"
#include "game/core/LevelBasedParams.h"
#include "game/frontend/OnClickEvents.h"

#include <SDL2/SDL_video.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <epoxy/gl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kWarmupFrames = 60;
constexpr int kMeasuredFrames = 300;

fs::path gContent;
fs::path gAutoplay; // app/autoplay
fs::path gDataDir;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// CPU time of the whole process (the rasteriser's threads included), in ms.
double CpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// CPU time of the calling thread, in ms.
double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// VmRSS from /proc/self/status, in MB.
// A line of /proc/self/status in MB: "VmRSS", or "RssAnon" (heap and other
// private memory) and "RssFile" (pages of mapped files: code of the program
// and its libraries, the GL driver's compiler the largest).
double StatusMb(const char* key = "VmRSS") {
    double kb = 0;
    std::string format = std::string(key) + ": %lf kB";
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f))
            if (std::sscanf(line, format.c_str(), &kb) == 1)
                break;
        std::fclose(f);
    }
    return kb / 1024.0;
}

double ResidentMb() {
    return StatusMb();
}

// Bytes malloc has handed out (small blocks and mapped ones), in MB: the
// part of the resident set that is heap, driver allocations included.
double HeapMb() {
    struct mallinfo2 m = mallinfo2();
    return double(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
}

// An object of that name, active in the hierarchy, in any loaded scene.
bool ShownIn(const engine::GameObject& go, const std::string& name) {
    if (!go.ActiveInHierarchy())
        return false;
    if (go.name == name)
        return true;
    for (engine::Transform* child : go.GetTransform().Children())
        if (ShownIn(*child->GetGameObject(), name))
            return true;
    return false;
}

bool Shown(engine::World& world, const std::string& name) {
    for (engine::Scene* scene : {&world.ActiveScene(), &world.PersistentScene()})
        for (engine::GameObject* root : scene->RootObjects())
            if (root->IsAlive() && ShownIn(*root, name))
                return true;
    return false;
}

// Presses a shown button by object name, label or game button name, as a
// player's pointer would.
bool Click(const std::string& name) {
    engine::EventSystem& events = engine::EventSystem::Current();
    for (const engine::ButtonInfo& b : events.ShownButtons()) {
        if (!b.reachable)
            continue;
        bool match = b.name == name || b.label == name;
        if (!match && b.button)
            if (auto* on = b.button->GetGameObject()->GetComponent<game::OnClickEvents>())
                match = on->buttonName == name;
        if (!match)
            continue;
        float x = b.screenRect.x + b.screenRect.width / 2;
        float y = b.screenRect.y + b.screenRect.height / 2;
        events.PointerDown(x, y);
        events.PointerUp(x, y);
        return true;
    }
    return false;
}

// A window, a world drawing into it, and the time its render phase (the
// renderer's draw and swap) took in the last frame.
//
// The offscreen driver's swap neither waits for the software rasteriser nor
// hands it the frame, so queued frames pile up: the render phase would read
// a fraction of a millisecond and the resident set would grow by about
// 0.3 MB a frame. With finish (the default) the render phase ends with
// glFinish, as a swap on a real display does in effect.
struct Session {
    bool finish = true;
    bool headless = false;                  // no window and no renderer, as --headless runs
    std::unique_ptr<engine::Window> window; // outlives the world
    std::unique_ptr<engine::World> world;
    engine::Renderer* renderer = nullptr;
    Clock::time_point drawStart;
    double drawMs = 0;
    std::optional<engine::FirstSceneAhead> content; // the first scene, read ahead
    double openMs = 0;                              // opening the window and installing the renderer
    double windowRss = 0;                           // the resident set just after

    // Window, world and renderer, for a scene made by hand.
    bool Open() {
        Begin();
        return OpenWindow();
    }

    // What the game does before its first scene is built: the first scene
    // read ahead (parsed, its pictures decoded) and the GL driver loaded on
    // workers, a fresh saved game, a world.
    void Begin() {
        content.emplace(!headless);
        if (!headless)
            engine::Window::Prepare();
        // Every session starts from a fresh saved game, as on a first install.
        engine::Prefs::Close();
        std::error_code ec;
        fs::remove_all(gDataDir, ec);
        fs::create_directories(gDataDir, ec);
        engine::Prefs::Open(gDataDir);
        world = std::make_unique<engine::World>();
        engine::Input::Current();
    }

    // The window and the renderer, as the game opens them; the render phase
    // is bracketed by two systems of its own around the renderer's.
    bool OpenWindow() {
        if (headless)
            return true;
        auto t0 = Clock::now();
        engine::Window::Options options;
        options.width = 1280;
        options.height = 720;
        window = engine::Window::Open(options);
        if (!window)
            return false;
        world->AddSystem(engine::FramePhase::Render, [this] { drawStart = Clock::now(); });
        renderer = engine::Renderer::Install(*window);
        world->AddSystem(engine::FramePhase::Render, [this] {
            if (finish)
                glFinish();
            drawMs = Ms(Clock::now() - drawStart);
        });
        openMs = Ms(Clock::now() - t0);
        windowRss = ResidentMb();
        return renderer != nullptr;
    }

    // The game's services and scene 0, then the window, as app/main.cpp starts them.
    bool StartGame() {
        engine::Analytics::Start(gDataDir);
        engine::Device::SetHeadless(headless);
        engine::Device::LoadSettings(gContent / "config/settings.json");
        // SCHOOLDAY_BENCH_QUALITY=N draws at quality level N instead of the settings' one.
        if (const char* quality = std::getenv("SCHOOLDAY_BENCH_QUALITY"); quality && *quality)
            engine::Device::SetQualityLevel(std::atoi(quality));
        if (content)
            content->WaitParsed();
        if (!engine::Resources::Install(*world))
            return false;
        world->LoadScene(0);
        world->Step(0.0); // scene 0 loads at the end of this frame, before anything is drawn
        return window || OpenWindow();
    }

    // Steps until the condition holds; false after timeout seconds of game time.
    bool RunUntil(const std::function<bool()>& done, double timeout) {
        double until = world->GetTime().realtime + timeout;
        while (!done()) {
            if (world->GetTime().realtime >= until)
                return false;
            world->Step(kFrame);
        }
        return true;
    }

    void Close() {
        world.reset();
        window.reset();
    }

    ~Session() { Close(); }
};

// Frame times of an already running session: warm-up, then measured frames,
// split into the render phase and the rest of World::Step.
void MeasureFrames(benchmark::State& state, Session& s) {
    std::vector<double> total, draw;
    double cpu = 0;
    for (auto _ : state) {
        for (int i = 0; i < kWarmupFrames; ++i)
            s.world->Step(kFrame);
        total.clear();
        draw.clear();
        const double cpuStart = CpuMs();
        for (int i = 0; i < kMeasuredFrames; ++i) {
            s.drawMs = 0;
            auto start = Clock::now();
            s.world->Step(kFrame);
            total.push_back(Ms(Clock::now() - start));
            draw.push_back(s.drawMs);
        }
        cpu = CpuMs() - cpuStart;
        state.SetIterationTime(std::accumulate(total.begin(), total.end(), 0.0) / 1e3);
    }
    double sum = std::accumulate(total.begin(), total.end(), 0.0);
    double drawSum = std::accumulate(draw.begin(), draw.end(), 0.0);
    double n = double(total.size());
    state.counters["fps"] = n * 1e3 / sum;
    state.counters["frame_ms"] = sum / n;
    state.counters["logic_ms"] = (sum - drawSum) / n;
    state.counters["draw_ms"] = drawSum / n;
    // The whole process's CPU time per frame, the rasteriser's threads
    // included: what a frame costs, whatever else the machine is running.
    state.counters["cpu_ms"] = cpu / n;
    std::sort(total.begin(), total.end());
    state.counters["p99_ms"] = total[size_t(std::ceil(0.99 * n)) - 1];
    const engine::RenderStats& stats = s.renderer->Stats();
    state.counters["draw_calls"] = stats.drawCalls;
    state.counters["drawn"] = stats.drawn;
    state.counters["culled"] = stats.culled;
    state.counters["instanced"] = stats.instanced;
    state.counters["shadowed"] = stats.shadowed;
    state.counters["quality"] = engine::Device::QualityLevel();
    state.counters["rss_mb"] = ResidentMb();
    state.SetLabel(std::string(SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "?") + ", " +
                   s.window->Description());
}

// Start to the main menu, stepping by a fixed 1/60 s. Frames in which the
// loading panel waits (shown before and after the frame, no scene loaded)
// are timed apart: with fixed steps its 2 s cost frames, not time.
struct Boot {
    double totalMs = 0, totalCpuMs = 0, waitMs = 0, waitCpuMs = 0, openMs = 0;
    double probeMs = 0, probeCpuMs = 0; // looking for the menu, left out of the totals
    int frames = 0, waitFrames = 0;
    bool ok = false;
};

// openRss, when given, is the resident set just after the window and
// renderer opened (with scene 0 built, before its first frame).
Boot StartToMainMenu(Session& s, double* openRss = nullptr) {
    Boot b;
    auto t0 = Clock::now();
    double c0 = CpuMs();
    s.Begin();
    if (!s.StartGame())
        return b;
    b.openMs = s.openMs;
    if (openRss)
        *openRss = s.windowRss;
    // The bench's own looks for the menu and the panel (walks over every
    // object, three a frame) are not the game's time.
    auto shown = [&](const char* name) {
        auto p0 = Clock::now();
        double pc0 = ThreadCpuMs();
        bool is = Shown(*s.world, name);
        b.probeMs += Ms(Clock::now() - p0);
        b.probeCpuMs += ThreadCpuMs() - pc0;
        return is;
    };
    double until = s.world->GetTime().realtime + 20.0;
    while (!shown("MainMenu") && s.world->GetTime().realtime < until) {
        bool loadingBefore = shown("Loading");
        engine::Scene* scene = &s.world->ActiveScene();
        std::string name = scene->Name();
        auto f0 = Clock::now();
        double fc0 = CpuMs();
        s.world->Step(kFrame);
        double ms = Ms(Clock::now() - f0), cpu = CpuMs() - fc0;
        ++b.frames;
        if (loadingBefore && shown("Loading") && &s.world->ActiveScene() == scene &&
            s.world->ActiveScene().Name() == name) {
            b.waitMs += ms;
            b.waitCpuMs += cpu;
            ++b.waitFrames;
        }
    }
    b.totalMs = Ms(Clock::now() - t0) - b.probeMs;
    b.totalCpuMs = CpuMs() - c0 - b.probeCpuMs;
    b.ok = Shown(*s.world, "MainMenu");
    return b;
}

void ReportBoot(benchmark::State& state, const Boot& b) {
    state.counters["menu_ms"] = b.totalMs - b.waitMs;
    state.counters["menu_cpu_ms"] = b.totalCpuMs - b.waitCpuMs;
    state.counters["with_wait_ms"] = b.totalMs;
    state.counters["probe_ms"] = b.probeMs;
    state.counters["open_ms"] = b.openMs;
    state.counters["wait_frames"] = b.waitFrames;
    state.counters["frames"] = b.frames;
}

struct SceneLevel {
    const char* scene;
    int level; // of chapter 1 (mode 0)
};

// The first level of chapter 1 in each gameplay scene.
const SceneLevel kScenes[] = {{"ClassRoom", 0},      {"DanceFloor", 5}, {"Library", 2},
                              {"SchoolCorridor", 1}, {"Cafeteria", 3},  {"SchoolExterior", 4}};

// Asks for a level as the level selection does (the saved mode and level,
// the game-start cut-scene already seen) and loads its scene.
void RequestLevel(Session& s, const SceneLevel& l) {
    engine::Prefs::SetInt("currentMode", 0);
    engine::Prefs::SetInt("currentLevel", l.level);
    engine::Prefs::SetInt("StartingCutScene", 1);
    s.world->LoadScene(l.scene);
}

bool LevelLive() {
    game::GamePlayManager* m = game::GamePlayManager::Instance.Get();
    return m && m->currentLevel.Get();
}

// Past the objectives screen to the HUD; false when the HUD never shows.
bool IntoPlay(Session& s) {
    if (!s.RunUntil([&] { return Shown(*s.world, "ObjectivesScreen") || Shown(*s.world, "HUD"); }, 20.0))
        return false;
    // Its OK button answers once the screen has come in.
    if (Shown(*s.world, "ObjectivesScreen") && !s.RunUntil([] { return Click("OkBtn"); }, 10.0))
        return false;
    return s.RunUntil([&] { return Shown(*s.world, "HUD"); }, 10.0);
}

void BM_StartToMainMenu(benchmark::State& state) {
    Boot b;
    for (auto _ : state) {
        Session s;
        b = StartToMainMenu(s);
        state.SetIterationTime((b.totalMs - b.waitMs) / 1e3);
        if (!b.ok) {
            state.SkipWithError("the main menu never showed");
            return;
        }
    }
    ReportBoot(state, b);
}

void BM_StartToLevelFirstFrame(benchmark::State& state) {
    Boot b;
    double levelMs = 0, levelCpuMs = 0;
    for (auto _ : state) {
        Session s;
        b = StartToMainMenu(s);
        if (!b.ok) {
            state.SkipWithError("the main menu never showed");
            return;
        }
        auto t0 = Clock::now();
        double c0 = CpuMs();
        RequestLevel(s, kScenes[0]);
        if (!s.RunUntil(LevelLive, 10.0)) {
            state.SkipWithError("the level never started");
            return;
        }
        levelMs = Ms(Clock::now() - t0);
        levelCpuMs = CpuMs() - c0;
        state.SetIterationTime((b.totalMs - b.waitMs + levelMs) / 1e3);
    }
    ReportBoot(state, b);
    state.counters["level_ms"] = levelMs;
    state.counters["level_cpu_ms"] = levelCpuMs;
    state.counters["first_frame_ms"] = b.totalMs - b.waitMs + levelMs;
}

// From the main menu into a scene's level; false (the run skipped with why)
// when the menu or the level never comes.
bool StartLevel(benchmark::State& state, Session& s, SceneLevel l) {
    if (!StartToMainMenu(s).ok) {
        state.SkipWithError("the main menu never showed");
        return false;
    }
    RequestLevel(s, l);
    if (!s.RunUntil(LevelLive, 10.0)) {
        state.SkipWithError("the level never started");
        return false;
    }
    return true;
}

void BM_SceneFrame(benchmark::State& state, SceneLevel l) {
    Session s;
    if (!StartLevel(state, s, l))
        return;
    bool hud = IntoPlay(s);
    MeasureFrames(state, s);
    state.counters["hud"] = hud ? 1 : 0;
}

// What the sun's shadows cost in a scene: frames drawn alternately with and
// without them, so that both see the same load on a busy machine.
void BM_ShadowCost(benchmark::State& state, SceneLevel l) {
    Session s;
    if (!StartLevel(state, s, l))
        return;
    if (!IntoPlay(s)) {
        state.SkipWithError("the level's HUD never showed");
        return;
    }
    engine::Light* sun = engine::RenderScene::Current().MainLight();
    if (!sun) {
        state.SkipWithError("the scene has no sun");
        return;
    }
    double cpu[2] = {}, wall[2] = {};
    for (auto _ : state) {
        for (int i = 0; i < 2 * (kWarmupFrames + kMeasuredFrames); ++i) {
            const int on = i % 2;
            sun->shadows = on;
            const double cpuStart = CpuMs();
            const auto start = Clock::now();
            s.world->Step(kFrame);
            if (i >= 2 * kWarmupFrames) {
                cpu[on] += CpuMs() - cpuStart;
                wall[on] += Ms(Clock::now() - start);
            }
        }
        state.SetIterationTime((wall[0] + wall[1]) / 1e3);
    }
    sun->shadows = true;
    const double n = kMeasuredFrames;
    state.counters["frame_ms_on"] = wall[1] / n;
    state.counters["frame_ms_off"] = wall[0] / n;
    state.counters["cpu_ms_on"] = cpu[1] / n;
    state.counters["cpu_ms_off"] = cpu[0] / n;
    state.counters["cost"] = wall[0] > 0 ? wall[1] / wall[0] : 0;
}

// Plays an autoplay script (app/autoplay/) from the shown main menu, as the
// game's --autoplay does; false when a step fails or the script runs past
// its time.
bool PlayScript(Session& s, const fs::path& script, double timeout) {
    std::string error;
    std::optional<app::Autoplay> play = app::Autoplay::Load(script, error);
    if (!play) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return false;
    }
    double until = s.world->GetTime().realtime + timeout;
    for (;;) {
        switch (play->Tick(*s.world)) {
        case app::Autoplay::Status::Finished:
            return true;
        case app::Autoplay::Status::Failed:
            std::fprintf(stderr, "%s\n", play->Failure().c_str());
            return false;
        case app::Autoplay::Status::Running:
            break;
        }
        if (s.world->GetTime().realtime >= until)
            return false;
        s.world->Step(kFrame);
    }
}

void BM_ResidentAfterLevel(benchmark::State& state) {
    double rss = 0, menuRss = 0, openRss = 0, startRss = ResidentMb(), heap = 0, menuHeap = 0;
    double anon = 0, file = 0;
    bool completed = false;
    for (auto _ : state) {
        Session s;
        s.finish = state.range(0) != 0;
        if (!StartToMainMenu(s, &openRss).ok) {
            state.SkipWithError("the main menu never showed");
            return;
        }
        menuRss = ResidentMb();
        menuHeap = HeapMb();
        // Level 1 of chapter 1 from the main menu to its end, through the very
        // steps of the script that the e2e suite and scripts/play.sh play; it
        // ends two seconds after "LevelComplete" is shown.
        if (!PlayScript(s, gAutoplay / "first-level.txt", 120.0)) {
            state.SkipWithError("the first level was not played to its end");
            return;
        }
        completed = Shown(*s.world, "LevelComplete");
        rss = ResidentMb();
        anon = StatusMb("RssAnon");
        file = StatusMb("RssFile");
        heap = HeapMb();
        state.SetIterationTime(1e-3);
    }
    state.counters["rss_mb"] = rss;
    state.counters["rss_anon_mb"] = anon;
    state.counters["rss_file_mb"] = file;
    state.counters["menu_rss_mb"] = menuRss;
    state.counters["heap_mb"] = heap;
    state.counters["menu_heap_mb"] = menuHeap;
    state.counters["window_rss_mb"] = openRss;
    state.counters["before_rss_mb"] = startRss;
    state.counters["completed"] = completed ? 1 : 0;
}

// Writes an autoplay script to a file of the data folder and plays it.
bool PlayText(Session& s, const std::string& name, const std::string& text, double timeout) {
    fs::path file = gDataDir / name;
    std::ofstream(file) << text;
    return PlayScript(s, file, timeout);
}

// A headless game replaying level 2 of chapter 1 (give up, Replay, start
// again) N times: what a long soak does to memory when nothing is drawn.
// Resident set and heap after the first 10 replays, half way and after the last.
void BM_ReplaySoakHeadless(benchmark::State& state) {
    const int replays = int(state.range(0));
    const std::string into = "wait-menu ObjectivesScreen 20\nwait 4\nclick OkBtn\nwait-menu HUD 5\n";
    const std::string replay = "click Give up\nwait-menu LevelFail 5\nclick-path LevelFail/Replay\n" + into;
    auto repeat = [&](int n) {
        std::string text;
        for (int i = 0; i < n; ++i)
            text += replay;
        return text;
    };
    double rssStart = 0, rssMiddle = 0, rssEnd = 0, heapStart = 0, heapMiddle = 0, heapEnd = 0;
    for (auto _ : state) {
        Session s;
        s.headless = true;
        s.Begin();
        if (!s.StartGame() || !s.RunUntil([&] { return Shown(*s.world, "MainMenu"); }, 20.0)) {
            state.SkipWithError("the main menu never showed");
            return;
        }
        std::string toLevel = "click-path MainMenu/Play\nwait-menu ModeSelection 5\nclick Chapter 1\n"
                              "wait-menu CharacterSelection 5\nclick-path CharacterSelection/Play\n"
                              "wait-menu LevelSelection 5\nclick-path Level 2/Render\n" +
                              into;
        auto start = Clock::now();
        if (!PlayText(s, "soak-start.txt", toLevel + repeat(10), 600.0)) {
            state.SkipWithError("the first replays failed");
            return;
        }
        rssStart = ResidentMb();
        heapStart = HeapMb();
        const int half = (replays - 10) / 2;
        if (!PlayText(s, "soak.txt", repeat(half), 10.0 * replays)) {
            state.SkipWithError("a replay failed");
            return;
        }
        rssMiddle = ResidentMb();
        heapMiddle = HeapMb();
        if (!PlayText(s, "soak.txt", repeat(replays - 10 - half), 10.0 * replays)) {
            state.SkipWithError("a replay failed");
            return;
        }
        rssEnd = ResidentMb();
        heapEnd = HeapMb();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    state.counters["rss_start_mb"] = rssStart;
    state.counters["rss_middle_mb"] = rssMiddle;
    state.counters["rss_end_mb"] = rssEnd;
    state.counters["heap_middle_mb"] = heapMiddle;
    state.counters["heap_start_mb"] = heapStart;
    state.counters["heap_end_mb"] = heapEnd;
    state.counters["heap_kb_per_replay"] = (heapEnd - heapStart) * 1024.0 / double(replays - 10);
}

// 200 lit primitives in a grid before a camera, under a canvas with a heading
// and a button.
// A heading across the top of the canvas, as the menus show one.
void AddHeading(engine::GameObject* canvas) {
    engine::GameObject* heading = engine::GameObject::Create("Heading", canvas);
    auto* hr = heading->AddComponent<engine::RectTransform>();
    hr->anchorMin = {0, 1};
    hr->anchorMax = {1, 1};
    hr->pivot = {0.5f, 1};
    hr->sizeDelta = {0, 80};
    auto* text = heading->AddComponent<engine::Text>();
    text->text = "Level Selection 关卡选择";
    text->fontSize = 48;
    text->alignment = engine::Text::Alignment::MiddleCenter;
}

// A button of one colour with a centred label filling it.
void AddButton(engine::GameObject* canvas, const std::string& name, glm::vec2 at, glm::vec2 size,
               const std::string& label, int fontSize) {
    engine::GameObject* button = engine::GameObject::Create(name, canvas);
    auto* br = button->AddComponent<engine::RectTransform>();
    br->anchoredPosition = at;
    br->sizeDelta = size;
    button->AddComponent<engine::Image>()->color = {0.9f, 0.6f, 0.1f, 1};
    button->AddComponent<engine::Button>();
    engine::GameObject* text = engine::GameObject::Create("Label", button);
    auto* lr = text->AddComponent<engine::RectTransform>();
    lr->anchorMin = {0, 0};
    lr->anchorMax = {1, 1};
    lr->sizeDelta = {0, 0};
    auto* lt = text->AddComponent<engine::Text>();
    lt->text = label;
    lt->fontSize = fontSize;
    lt->alignment = engine::Text::Alignment::MiddleCenter;
}

void BM_Primitives200(benchmark::State& state) {
    Session s;
    if (!s.Open()) {
        state.SkipWithError("no window");
        return;
    }
    engine::GameObject* cam = engine::GameObject::Create("Camera");
    cam->GetTransform().SetPosition({0, 6, -22});
    cam->GetTransform().LookAt({0, 0, 0});
    cam->AddComponent<engine::Camera>()->fieldOfView = 60.0f;
    engine::GameObject* sun = engine::GameObject::Create("Sun");
    sun->GetTransform().SetEulerAngles({50, 30, 0});
    sun->AddComponent<engine::Light>();
    const engine::PrimitiveType kinds[] = {engine::PrimitiveType::Cube, engine::PrimitiveType::Sphere,
                                           engine::PrimitiveType::Capsule, engine::PrimitiveType::Cylinder};
    for (int i = 0; i < 200; ++i) {
        engine::GameObject* go = engine::GameObject::Create("Mesh");
        go->GetTransform().SetPosition({float(i % 20) * 1.6f - 15.2f, 0, float(i / 20) * 1.6f - 7.2f});
        auto* mr = go->AddComponent<engine::MeshRenderer>();
        mr->mesh = kinds[i % 4];
        mr->material.color = {0.3f + 0.07f * float(i % 10), 0.5f, 1.0f - 0.05f * float(i % 20), 1};
    }
    engine::GameObject* canvas = engine::GameObject::Create("Canvas");
    canvas->AddComponent<engine::RectTransform>();
    canvas->AddComponent<engine::Canvas>();
    AddHeading(canvas);
    AddButton(canvas, "Play", {0, -250}, {320, 90}, "Play", 32);
    MeasureFrames(state, s);
}

// The UI layout of one frame, timed apart from the frames: the navigator's
// pass (its controls and the draw list their presses are checked in) and the
// renderer's draw list.
double UiLayoutMs() {
    constexpr int kPasses = 300;
    auto start = Clock::now();
    for (int i = 0; i < kPasses; ++i) {
        engine::UiNavigator::Frame();
        std::vector<engine::UiDrawItem> items = engine::UiScreen::Current().DrawList();
        benchmark::DoNotOptimize(items.data());
    }
    return Ms(Clock::now() - start) / kPasses;
}

// A level list as the menus draw it, over no 3D scene: a backdrop, a heading
// and 48 buttons of 8 x 6, each an image with its own label.
void BM_UiGrid48(benchmark::State& state) {
    Session s;
    if (!s.Open()) {
        state.SkipWithError("no window");
        return;
    }
    engine::GameObject* canvas = engine::GameObject::Create("Canvas");
    canvas->AddComponent<engine::RectTransform>();
    canvas->AddComponent<engine::Canvas>();
    engine::GameObject* backdrop = engine::GameObject::Create("Backdrop", canvas);
    auto* fill = backdrop->AddComponent<engine::RectTransform>();
    fill->anchorMin = {0, 0};
    fill->anchorMax = {1, 1};
    fill->sizeDelta = {0, 0};
    backdrop->AddComponent<engine::Image>()->color = {0.2f, 0.3f, 0.5f, 1};
    AddHeading(canvas);
    for (int i = 0; i < 48; ++i)
        AddButton(canvas, "Level", {float(i % 8) * 150 - 525, 200 - float(i / 8) * 90}, {140, 80},
                  "Level " + std::to_string(i + 1), 28);
    MeasureFrames(state, s);
    state.counters["ui_layout_ms"] = UiLayoutMs();
}

} // namespace

BENCHMARK(BM_StartToMainMenu)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResidentAfterLevel)
    ->ArgName("finish")
    ->Arg(1)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartToLevelFirstFrame)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SceneFrame, ClassRoom, kScenes[0])
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SceneFrame, DanceFloor, kScenes[1])
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SceneFrame, Library, kScenes[2])
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SceneFrame, SchoolCorridor, kScenes[3])
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SceneFrame, Cafeteria, kScenes[4])
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SceneFrame, SchoolExterior, kScenes[5])
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ShadowCost, ClassRoom, kScenes[0])
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ShadowCost, DanceFloor, kScenes[1])
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ShadowCost, Library, kScenes[2])
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ShadowCost, SchoolCorridor, kScenes[3])
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ShadowCost, Cafeteria, kScenes[4])
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ShadowCost, SchoolExterior, kScenes[5])
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Primitives200)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UiGrid48)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplaySoakHeadless)->Arg(2000)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
// Last: what the offscreen driver does to memory when nothing finishes the frames.
BENCHMARK(BM_ResidentAfterLevel)
    ->ArgName("finish")
    ->Arg(0)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    engine::HeapSettings::ReturnLargeBlocks(); // as the game starts
    // A window without a display unless the caller chose a driver (x11 under Xvfb).
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    const char* content = std::getenv("SCHOOLDAY_CONTENT");
    gContent = content && *content ? fs::path(content) : fs::path(SCHOOLDAY_SOURCE_DIR) / "content";
    gAutoplay = fs::path(SCHOOLDAY_SOURCE_DIR) / "app" / "autoplay";
    gDataDir = fs::temp_directory_path() / ("schoolday-game-bench-" + std::to_string(::getpid()));
    fs::create_directories(gDataDir);
    // The game's log only when asked for: SCHOOLDAY_BENCH_LOG=1.
    const char* log = std::getenv("SCHOOLDAY_BENCH_LOG");
    engine::Log::SetConsoleEnabled(log && *log == '1');
    game::RegisterGameTypes();
    engine::Resources::SetContentRoot(gContent);
    engine::Prefs::Open(gDataDir);
    engine::Audio::Init(true);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    engine::Audio::Shutdown();
    engine::Prefs::Close();
    std::error_code ec;
    fs::remove_all(gDataDir, ec);
    return 0;
}

#endif
