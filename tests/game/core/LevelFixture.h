/*
 * Writes scenes, prefabs and levels as JSON and loads them through the engine's own resource code,
 * so tests run real loading and start-up on tiny content. The builder functions return the JSON,
 * SetUp stores it in a scratch folder and creates the managers, and a test then picks a level
 * through GamePrefs and calls Enter. Enter fills manager and ui, which are null until then.
 * Objects refer to each other by path strings such as "UI/HUD/ActionBtn", so renaming an object
 * means changing each path that runs through it.
 */
#pragma once

// A small gameplay world: a content folder written by the test (a gameplay
// scene with the manager, camera, spawn points and screens, a player template
// and level objects), the run-long managers, and an analytics memory sink.

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/serialize/Reflect.h"
#include "engine/serialize/Resources.h"
#include "engine/services/Analytics.h"
#include "engine/services/MemoryAnalyticsSink.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Text.h"
#include "game/GameTypes.h"
#include "game/core/Controls.h"
#include "game/core/GameManager.h"
#include "game/core/GamePlayManager.h"
#include "game/core/GamePlayUIManager.h"
#include "game/core/GamePrefs.h"
#include "game/core/LevelBasedParams.h"
#include "game/frontend/SharedUI.h"
#include "game/player/PlayerController.h"
#include "support/ScratchFolder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <unistd.h>
#include <vector>

namespace leveltest {

// Records the calls that level events make, in order.
struct LevelProbe : engine::Behaviour {
    // One list shared by all probes and kept between tests of a run; SetUp empties it.
    static inline std::vector<std::string> calls;
    void Say(std::string s) { calls.push_back(std::move(s)); }
    // Makes Say reachable by its name, which is how the level events written by Level call it.
    static void Reflect(engine::TypeBuilder<LevelProbe>& t) { t.Method("Say", &LevelProbe::Say); }
};

using Json = nlohmann::json;

// In these brace lists nlohmann makes an object when every element is a pair that starts with a
// string, and an array otherwise. An extra or missing pair of braces therefore changes the shape
// of the JSON without a compile error.
inline Json Panel(const std::string& name, Json children = Json::array()) {
    return {{"name", name}, {"children", children}};
}

// The gameplay scene: manager, camera, spawn points and the screens.
inline Json GameplayScene() {
    // Every spawn point gets its own x, chapter index times ten plus level index, so a position
    // tells which point was used. Chapter 2 level 4 has c = 1 and l = 3 and lies at x = 13. The
    // names count from one, the indices from zero.
    Json chapters = Json::array();
    for (int c = 0; c < 3; ++c) {
        Json points = Json::array();
        for (int l = 0; l < 10; ++l)
            points.push_back({{"name", "Level" + std::to_string(l + 1)},
                              {"position", {c * 10 + l, 0, 5}},
                              {"rotation", {0, 90, 0}}});
        chapters.push_back({{"name", "Chapter " + std::to_string(c + 1)}, {"children", points}});
    }
    // Pairs each menu name with the path of its panel; each panel listed here must also exist
    // among the children of UI below.
    Json menus = Json::array();
    for (const char* n : {"HUD", "ObjectivesScreen", "Pause", "LevelComplete", "LevelFail", "DialoguesPanel"})
        menus.push_back({{"name", n}, {"menu", std::string("UI/") + n}});
    // ActionBtn and CurrentTask start inactive, so a test that finds them shown knows that the
    // game switched them on.
    Json hud = {
        {"name", "HUD"},
        {"components",
         {{{"type", "Controls"},
           {"actionBtn", "UI/HUD/ActionBtn"},
           {"sprintBtn", "UI/HUD/SprintBtn"},
           {"currentTaskUI", "UI/HUD/CurrentTask"},
           {"actionBtnSprites", {"Pictures/PickUp", "Pictures/Talk", "Pictures/Bandage", "Pictures/Sit"}}}}},
        {"children",
         {{{"name", "ActionBtn"}, {"active", false}, {"components", {{{"type", "Image"}}}}},
          {{"name", "SprintBtn"}},
          {{"name", "CurrentTask"},
           {"active", false},
           {"children", {{{"name", "TaskText"}, {"components", {{{"type", "Text"}}}}}}}}}}};
    Json objectives =
        Panel("ObjectivesScreen", {{{"name", "ObjectiveText"}, {"components", {{{"type", "Text"}}}}}});
    Json ui = {{"name", "UI"},
               {"components",
                {{{"type", "GamePlayUIManager"},
                  {"allMenus", menus},
                  {"objectiveText", "UI/ObjectivesScreen/ObjectiveText"},
                  {"radarArrows", "UI/RadarArrows"}}}},
               {"children",
                {hud,
                 objectives,
                 Panel("Pause"),
                 Panel("LevelComplete"),
                 Panel("LevelFail"),
                 Panel("DialoguesPanel"),
                 {{"name", "RadarArrows"}, {"active", false}}}}};
    // PlayerCamera starts inactive for the same reason, and its two states let a test see the
    // change to Selfie. The order of playerTemplates gives the character number: 0 is P0, 1 is P1.
    return {
        {"objects",
         {{{"name", "GamePlayManager"},
           {"components",
            {{{"type", "GamePlayManager"},
              {"playerCamera", "PlayerCamera"},
              {"playerTemplates", {"Prefabs/P0", "Prefabs/P1"}},
              {"playerPositions", "PlayerPositions"}}}}},
          {{"name", "PlayerCamera"},
           {"active", false},
           {"components",
            {{{"type", "ThirdPersonCamera"}, {"states", {{{"name", "Default"}}, {{"name", "Selfie"}}}}}}}},
          {{"name", "PlayerPositions"}, {"children", chapters}},
          ui}}};
}

// The tpsController path is just the object's own name, as both components sit on the root object.
inline Json PlayerTemplate(const std::string& name) {
    return {{"objects",
             {{{"name", name},
               {"components",
                {{{"type", "ThirdPersonController"}},
                 {{"type", "PlayerController"}, {"tpsController", name}}}}}}}};
}

// A level whose start events say "start <name>" or "again <name>".
inline Json Level(const std::string& name, std::vector<std::string> tasks, bool cutScene = false) {
    // Builds an event with one call. For Level0 and "start" it makes the probe at Level0/Probe
    // record "start Level0", so the recorded text tells both which event ran and on which level.
    auto say = [&](const std::string& what) {
        return Json::array({{{"target", name + "/Probe"},
                             {"component", "LevelProbe"},
                             {"method", "Say"},
                             {"argument", what + " " + name}}});
    };
    Json script = {{"type", "LevelBasedParams"},
                   {"playArea", name + "/PlayArea"},
                   {"tasks", tasks},
                   {"onLevelStart", say("start")},
                   {"onSecondTimeStart", say("again")}};
    Json children = {{{"name", "PlayArea"},
                      {"active", false},
                      {"children", {{{"name", "TutorialCanvas"}, {"active", false}}}}},
                     {{"name", "Probe"}, {"components", {{{"type", "LevelProbe"}}}}}};
    // Without the flag the key is left out altogether, so the level has no opening to play.
    if (cutScene) {
        script["levelStartingCutScene"] = name + "/CutScene";
        children.push_back({{"name", "CutScene"}, {"active", false}});
    }
    return {{"objects", {{{"name", name}, {"components", {script}}, {"children", children}}}}};
}

class LevelFixture : public ::testing::Test {
protected:
    // The JSON names its component types as strings, so they must be registered before the first
    // scene is loaded. LevelProbe exists only for tests and is added here under the name that
    // Level writes.
    static void SetUpTestSuite() {
        game::RegisterGameTypes();
        engine::RegisterComponent<LevelProbe, engine::Behaviour>("LevelProbe");
    }

    void SetUp() override {
        // Preferences stay in memory, so a test neither reads nor changes saved progress on the
        // machine.
        engine::Prefs::UseMemory();
        LevelProbe::calls.clear();
        engine::Resources::SetContentRoot(content.Path());
        Write("config/build", {{"scenes", {"MySplash", "MainMenu", "ClassRoom", "DanceFloor", "Library"}}});
        Write("Scenes/ClassRoom", GameplayScene());
        Write("Scenes/Library", GameplayScene());
        Write("Prefabs/P0", PlayerTemplate("P0"));
        Write("Prefabs/P1", PlayerTemplate("P1"));
        // The folder is the chapter counted from one, then the scene, then the level index counted
        // from zero. The Library level below has the file name Level0 but the root name Library0,
        // so its probe text differs from that of the ClassRoom level.
        Write("Resources/Levels/Chapter 1/ClassRoom/Level0",
              Level("Level0", {"Sit down", "Listen", "Answer"}));
        Write("Resources/Levels/Chapter 1/ClassRoom/Level1", Level("Level1", {"Watch"}, true));
        Write("Resources/Levels/Chapter 1/Library/Level0", Level("Library0", {"Read"}));
        Write("Resources/Levels/Chapter 3/ClassRoom/Level2", Level("Level2", {"Sit down"}));
        engine::Resources::Install(world);
        engine::Analytics::AddSink(analytics);

        // The run-long managers of the splash scene.
        world.BeginBatch();
        // The managers are created and filled inside one batch, so menus and catalogue are in
        // place before EndBatch.
        gameManager = engine::GameObject::Create("GameManager")->AddComponent<game::GameManager>();
        engine::GameObject* hub = engine::GameObject::Create("SharedUI");
        engine::GameObject* loading = engine::GameObject::Create("Loading", hub);
        shared = hub->AddComponent<game::SharedUI>();
        shared->allMenus = {{"Loading", loading}};
        // Three modes of ten levels, all with the objective "Go": even indices name ClassRoom, odd
        // ones Library. Only a few of them have a level file, so a test that needs another one
        // must write it first.
        auto catalogue = std::make_shared<game::MissionObjectives>();
        catalogue->modes.resize(3);
        for (auto& mode : catalogue->modes)
            for (int l = 0; l < 10; ++l)
                mode.levels.push_back({"", l % 2 ? "Library" : "ClassRoom", "Go"});
        shared->levelsData.asset = catalogue;
        world.EndBatch();
        GameStartsBefore();
    }

    // The sink list is static and outlives the fixture; a sink left in it would go on collecting
    // events from later tests.
    void TearDown() override { engine::Analytics::RemoveSink(analytics); }

    // As after the first level start of this installation: no game-start cut-scene.
    void GameStartsBefore() { game::GamePrefs::SetBool("StartingCutScene", true); }

    void Write(const std::string& path, const Json& json) { content.WriteJson(path, json.dump(1)); }
    // A file of the shipped content as it stands (a sound, a picture).
    void CopyShipped(const std::string& file) {
        // Binary mode keeps the bytes of sounds and pictures unchanged on every platform.
        std::ifstream in(std::string(SCHOOLDAY_CONTENT_DIR) + "/" + file, std::ios::binary);
        content.Write(file, std::string(std::istreambuf_iterator<char>(in), {}));
    }

    // Loads a gameplay scene and runs until its manager has started.
    void Enter(const std::string& scene) {
        // The load happens at the end of the frame; the scene starts in the next.
        world.LoadScene(scene);
        world.Step(1.0 / 60);
        world.Step(1.0 / 60);
        // On a mismatch this returns from Enter before manager and ui are refreshed. An ASSERT
        // inside a helper ends the helper, not the test that called it.
        ASSERT_EQ(world.ActiveScene().Name(), scene);
        // Plain pointers into the scene just loaded. They hold until the next load, after which
        // Enter must run again or the test must fetch them itself.
        manager = game::GamePlayManager::Instance.Get();
        ui = shared->gamePlayUIManager.Get();
    }

    // Also false while ui is null, so a false result before Enter says nothing about the panel.
    bool Shown(const std::string& panel) const { return ui && ui->GetActiveMenu(panel); }

    std::string TaskText() const {
        engine::Text* text = ui && ui->controls ? ui->controls->TaskText() : nullptr;
        return text ? text->text : "<none>";
    }

    // Keeps the order in which events were sent and drops the other kinds. Each entry is the
    // status, a space and the progression name.
    std::vector<std::string> Progressions() const {
        std::vector<std::string> out;
        for (const auto& e : analytics->Events())
            if (e.kind == engine::AnalyticsEventKind::Progression)
                out.push_back(std::string(engine::ToString(e.status)) + " " + e.progression);
        return out;
    }

    // Declared first and so destroyed last, after the scratch folder and this fixture's hold on
    // the sink.
    engine::World world;
    testing_support::ScratchFolder content{"schoolday-level"};
    std::shared_ptr<engine::MemoryAnalyticsSink> analytics = std::make_shared<engine::MemoryAnalyticsSink>();
    // These four point to components that live in the world; the fixture does not own or delete
    // them.
    game::GameManager* gameManager = nullptr;
    game::SharedUI* shared = nullptr;
    game::GamePlayManager* manager = nullptr;
    game::GamePlayUIManager* ui = nullptr;
};

} // namespace leveltest
