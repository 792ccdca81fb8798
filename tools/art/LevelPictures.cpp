// level_pictures: draws each catalogue level's own scene as the player first
// sees it (the player camera behind the character at the level's spawn point)
// into the picture its level button shows.
//
//   level_pictures [--content DIR] [--out DIR] [--only C-L ...]
//
// Every level of Data/levelsData is loaded in its scene on an offscreen
// window, the start of the level is set up the way GamePlayManager leaves it
// once play starts (no cut-scene, play area shown, camera settled), the UI is
// hidden, and the frame is written as OUT/<levelRender's file name>.png
// (default OUT: CONTENT/Pictures/Levels). The game only reads the PNGs.

#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/image/Texture.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/serialize/Resources.h"
#include "engine/services/Device.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Canvas.h"
#include "game/GameTypes.h"
#include "game/core/GameManager.h"
#include "game/core/GamePlayManager.h"
#include "game/core/GamePrefs.h"
#include "game/core/LevelBasedParams.h"
#include "game/core/MissionObjectives.h"
#include "game/player/PlayerController.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The level buttons' picture area (200 by 130 canvas units), at 1.2 times.
constexpr int PictureWidth = 240;
constexpr int PictureHeight = 156;
constexpr double FrameSeconds = 1.0 / 60.0;

struct Options {
    fs::path content = SCHOOLDAY_CONTENT_DIR;
    fs::path out;               // empty: the content's own Pictures/Levels
    std::set<std::string> only; // "C-L", 1-based; empty: every level
};

bool ParseOptions(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (i + 1 >= argc) {
            std::fprintf(stderr, "level_pictures: %s needs a value\n", arg.c_str());
            return false;
        }
        std::string value = argv[++i];
        if (arg == "--content")
            o.content = value;
        else if (arg == "--out")
            o.out = value;
        else if (arg == "--only")
            o.only.insert(value);
        else {
            std::fprintf(stderr, "level_pictures: unknown option %s\n", arg.c_str());
            return false;
        }
    }
    if (o.out.empty())
        o.out = o.content / "Pictures/Levels";
    return true;
}

// The level as GameStart leaves it, before its start events run: the
// cut-scene gone, the player and the play area shown, the camera behind the
// player; and no screen over it.
void ShowLevelStart(engine::World& world, game::GamePlayManager& manager) {
    game::LevelBasedParams& level = *manager.currentLevel;
    if (level.levelStartingCutScene)
        level.levelStartingCutScene->SetActive(false);
    if (level.playArea)
        level.playArea->SetActive(true);
    manager.currentPlayer->GetGameObject()->SetActive(true);
    manager.EnablePlayerCamera();
    for (engine::GameObject* root : world.ActiveScene().RootObjects())
        for (engine::Canvas* canvas : root->GetComponentsInChildren<engine::Canvas>(true))
            canvas->GetGameObject()->SetActive(false);
    // The character settles into its idle pose; then the camera is placed at once.
    for (int i = 0; i < 12; ++i)
        world.Step(FrameSeconds);
    if (manager.playerCamera)
        manager.playerCamera->Snap();
    world.Step(FrameSeconds);
}

// A picture of one colour means nothing was drawn.
bool HasContent(const engine::Texture& picture) {
    const uint32_t first = picture.At(0, 0);
    for (int y = 0; y < picture.Height(); y += 4)
        for (int x = 0; x < picture.Width(); x += 4)
            if (picture.At(x, y) != first)
                return true;
    return false;
}

bool DrawLevel(engine::World& world, engine::Renderer& renderer, int mode, int levelNo,
               const game::MissionObjectives::Level& level, const fs::path& file) {
    game::GamePrefs::SetCurrentMode(mode);
    game::GamePrefs::SetCurrentLevel(levelNo);
    world.LoadScene(level.levelSceneName);
    world.Step(FrameSeconds); // the scene loads at the end of this frame
    world.Step(FrameSeconds); // and its manager sets the level up in the next
    game::GamePlayManager* manager = game::GamePlayManager::Instance.Get();
    if (world.ActiveScene().Name() != level.levelSceneName || !manager || !manager->currentLevel ||
        !manager->currentPlayer) {
        engine::Log::Error("level_pictures: chapter {} level {} did not start in {}", mode + 1, levelNo + 1,
                           level.levelSceneName);
        return false;
    }
    ShowLevelStart(world, *manager);
    std::shared_ptr<engine::Texture> picture = renderer.Capture();
    if (!picture || !HasContent(*picture)) {
        engine::Log::Error("level_pictures: chapter {} level {} drew nothing", mode + 1, levelNo + 1);
        return false;
    }
    if (!picture->WritePng(file.string()))
        return false;
    engine::Log::Info("level_pictures: {}", file.string());
    return true;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options))
        return 2;
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    game::RegisterGameTypes();
    engine::Resources::SetContentRoot(options.content.string());
    engine::Prefs::UseMemory();
    // The first level ever started would play the game-start cut-scene.
    game::GamePrefs::SetBool("StartingCutScene", true);
    engine::Audio::Init(true);

    engine::Window::Options windowOptions;
    windowOptions.title = "level_pictures";
    windowOptions.width = PictureWidth;
    windowOptions.height = PictureHeight;
    windowOptions.resizable = false;
    std::unique_ptr<engine::Window> window = engine::Window::Open(windowOptions);
    if (!window) {
        std::fprintf(stderr, "level_pictures: no window\n");
        return 1;
    }
    int failed = 0, written = 0;
    {
        engine::World world;
        engine::Renderer* renderer = engine::Renderer::Install(*window);
        if (!renderer || !engine::Resources::Install(world)) {
            std::fprintf(stderr, "level_pictures: no renderer or no content\n");
            return 1;
        }
        // Small pictures at the top quality: every pixel, multisampled, soft shadows.
        engine::Device::SetQualityLevel(engine::Device::QualityLevelCount - 1);
        // The run-long game manager holds the character shop: the player wears hair 0.
        world.BeginBatch();
        auto* gameManager = engine::GameObject::Create("GameManager")->AddComponent<game::GameManager>();
        gameManager->shopsInventory.asset = std::static_pointer_cast<game::ShopsInventory>(
            engine::Resources::LoadData("Data/shopsInventory", typeid(game::ShopsInventory)));
        gameManager->pickableItemsInventory.asset = std::static_pointer_cast<game::PickableItemsInventory>(
            engine::Resources::LoadData("Data/pickableItems", typeid(game::PickableItemsInventory)));
        world.EndBatch();
        auto catalogue = std::static_pointer_cast<game::MissionObjectives>(
            engine::Resources::LoadData("Data/levelsData", typeid(game::MissionObjectives)));
        if (!catalogue) {
            std::fprintf(stderr, "level_pictures: no level catalogue in %s\n", options.content.c_str());
            return 1;
        }
        std::error_code ec;
        fs::create_directories(options.out, ec);
        for (size_t m = 0; m < catalogue->modes.size(); ++m) {
            const auto& levels = catalogue->modes[m].levels;
            for (size_t l = 0; l < levels.size(); ++l) {
                if (!options.only.empty() &&
                    !options.only.count(std::to_string(m + 1) + "-" + std::to_string(l + 1)))
                    continue;
                const fs::path file =
                    options.out / (fs::path(levels[l].levelRender).filename().string() + ".png");
                if (DrawLevel(world, *renderer, int(m), int(l), levels[l], file))
                    ++written;
                else
                    ++failed;
            }
        }
    }
    engine::Audio::Shutdown();
    std::printf("level_pictures: %d written, %d failed\n", written, failed);
    return failed == 0 && written > 0 ? 0 : 1;
}
