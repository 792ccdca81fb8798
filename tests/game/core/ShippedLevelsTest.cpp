// Plays the shipped gameplay scenes and level objects as a player would:
// the objectives screen, OK, each task's button, and the level-complete screen.

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/serialize/Resources.h"
#include "engine/services/Analytics.h"
#include "engine/services/MemoryAnalyticsSink.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "game/GameTypes.h"
#include "game/core/Controls.h"
#include "game/core/GameManager.h"
#include "game/core/GamePlayManager.h"
#include "game/core/GamePlayUIManager.h"
#include "game/core/GamePrefs.h"
#include "game/core/LevelBasedParams.h"
#include "game/economy/CurrencyCounter.h"
#include "game/frontend/SharedUI.h"
#include "game/player/PlayerController.h"

#include <gtest/gtest.h>

using namespace game;

namespace {

class ShippedLevelsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterGameTypes(); }

    void SetUp() override {
        engine::Prefs::UseMemory();
        engine::Resources::SetContentRoot(SCHOOLDAY_CONTENT_DIR);
        ASSERT_TRUE(engine::Resources::Install(world));
        engine::Analytics::AddSink(analytics);
        // The run-long managers that the splash scene makes.
        world.BeginBatch();
        gameManager = engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
        engine::GameObject* hub = engine::GameObject::Create("SharedUI");
        shared = hub->AddComponent<SharedUI>();
        shared->allMenus = {{"Loading", engine::GameObject::Create("Loading", hub)}};
        engine::GameObject* coinsBar = engine::GameObject::Create("CoinsBar", hub);
        coinsBar->AddComponent<CurrencyCounter>()->coinsText =
            engine::GameObject::Create("Coins", coinsBar)->AddComponent<engine::Text>();
        shared->specialMenus = {{"CoinsBar", coinsBar}};
        shared->levelsData.asset = std::static_pointer_cast<MissionObjectives>(
            engine::Resources::LoadData("Data/levelsData", typeid(MissionObjectives)));
        world.EndBatch();
        ASSERT_NE(shared->levelsData.Get(), nullptr);
        GamePrefs::SetBool("StartingCutScene", true);
    }
    void TearDown() override { engine::Analytics::RemoveSink(analytics); }

    const MissionObjectives::Level& Catalogue(int mode, int level) const {
        return shared->levelsData->modes[size_t(mode)].levels[size_t(level)];
    }

    // Waits until the named button can be pressed, then presses it.
    ::testing::AssertionResult Click(const std::string& name, double timeout = 5.0) {
        auto& events = engine::EventSystem::Current();
        auto reachable = [&] {
            auto b = events.FindButtonByName(name);
            return b && b->reachable;
        };
        if (!world.RunUntil(reachable, timeout))
            return ::testing::AssertionFailure() << "no button " << name << " to press";
        if (!events.ClickButton(name))
            return ::testing::AssertionFailure() << "pressing " << name << " failed";
        return ::testing::AssertionSuccess();
    }

    std::string TaskText() {
        GamePlayUIManager* ui = shared->gamePlayUIManager.Get();
        engine::Text* text = ui && ui->controls ? ui->controls->TaskText() : nullptr;
        return text ? text->text : "<none>";
    }

    // From scene start to the level-complete screen.
    void PlayToTheEnd(int mode, int level) {
        GamePrefs::SetCurrentMode(mode);
        GamePrefs::SetCurrentLevel(level);
        const std::string scene = Catalogue(mode, level).levelSceneName;
        SCOPED_TRACE(scene + " chapter " + std::to_string(mode + 1) + " level " + std::to_string(level + 1));
        world.LoadScene(scene);
        world.Step(1.0 / 60);
        world.Step(1.0 / 60);
        ASSERT_EQ(world.ActiveScene().Name(), scene);
        GamePlayManager* manager = GamePlayManager::Instance.Get();
        ASSERT_NE(manager, nullptr);
        ASSERT_NE(manager->currentLevel.Get(), nullptr);
        ASSERT_NE(manager->currentPlayer.Get(), nullptr);
        GamePlayUIManager* ui = shared->gamePlayUIManager.Get();
        ASSERT_NE(ui, nullptr);
        EXPECT_TRUE(ui->GetActiveMenu("ObjectivesScreen"));

        // The objective is typed out in full, then OK starts play.
        const std::string objective = Catalogue(mode, level).levelObjective;
        EXPECT_TRUE(world.RunUntil([&] { return ui->objectiveText->text == objective; }, 10.0));
        ASSERT_TRUE(Click("OkBtn"));
        EXPECT_TRUE(manager->IsGameReadyToPlay());
        EXPECT_TRUE(ui->GetActiveMenu("HUD"));

        // Each task has its button; the last either completes the level or
        // continues it in another scene, which starts at once.
        for (;;) {
            const std::vector<std::string> tasks = manager->currentLevel->tasks;
            ASSERT_FALSE(tasks.empty());
            for (size_t i = 0; i < tasks.size(); ++i) {
                EXPECT_TRUE(world.RunUntil([&] { return TaskText() == tasks[i]; }, 3.0)) << "task " << i;
                ASSERT_TRUE(Click("Action" + std::to_string(i + 1) + "Btn"));
            }
            // The old manager is gone with its scene once the next one loads.
            engine::Ref<GamePlayManager> playing = manager;
            ASSERT_TRUE(world.RunUntil(
                [&] { return !playing || playing->gameCompleteFlag || GamePlayManager::Instance != playing; },
                5.0));
            if (playing && playing->gameCompleteFlag)
                break;
            ASSERT_TRUE(
                world.RunUntil([&] { return GamePlayManager::Instance->currentLevel.Get() != nullptr; }, 1.0))
                << "continued in " << world.ActiveScene().Name();
            manager = GamePlayManager::Instance.Get();
            ui = shared->gamePlayUIManager.Get();
            EXPECT_TRUE(manager->IsGameReadyToPlay()) << "no objectives screen in the next scene";
            EXPECT_FALSE(ui->GetActiveMenu("ObjectivesScreen"));
        }
        EXPECT_TRUE(world.RunUntil([&] { return manager->gameCompleteFlag; }, 3.0));
        EXPECT_FALSE(ui->GetActiveMenu("HUD"));
        EXPECT_TRUE(world.RunUntil([&] { return ui->GetActiveMenu("LevelComplete"); }, 3.0));
    }

    engine::World world;
    std::shared_ptr<engine::MemoryAnalyticsSink> analytics = std::make_shared<engine::MemoryAnalyticsSink>();
    GameManager* gameManager = nullptr;
    SharedUI* shared = nullptr;
};

} // namespace

TEST_F(ShippedLevelsTest, AWholeLevelUnlocksTheNextAndSavesIt) {
    // Chapter 3 opens level by level: finishing its first level opens the second.
    PlayToTheEnd(2, 0);
    EXPECT_EQ(GamePrefs::CurrentMode(), 2);
    EXPECT_EQ(GamePrefs::CurrentLevel(), 1);
    EXPECT_EQ(engine::Prefs::GetInt("mode2_UnlockLevel"), 2);
    EXPECT_EQ(engine::Prefs::GetInt("currentLevel"), 1);
    std::vector<std::string> progression;
    for (const auto& e : analytics->Events())
        if (e.kind == engine::AnalyticsEventKind::Progression)
            progression.push_back(std::string(engine::ToString(e.status)) + " " + e.progression);
    EXPECT_EQ(progression,
              (std::vector<std::string>{"Start Chapter 3 Level 1", "Complete Chapter 3 Level 1"}));

    // "Next" goes to the scene of the level just opened.
    ASSERT_TRUE(Click("Next"));
    EXPECT_EQ(shared->GetNextSceneIndex(), SharedUI::SceneIndexOf(Catalogue(2, 1).levelSceneName));
}

TEST_F(ShippedLevelsTest, ALevelContinuesInTheNextSceneAndCompletesThere) {
    PlayToTheEnd(1, 0); // from the corridor into the classroom
    EXPECT_EQ(world.ActiveScene().Name(), "ClassRoom");
    EXPECT_FALSE(GamePrefs::GetBool("SceneChangerTask"));
    EXPECT_EQ(GamePrefs::CurrentLevel(), 1);
    int starts = 0;
    for (const auto& e : analytics->Events())
        starts +=
            e.kind == engine::AnalyticsEventKind::Progression && e.status == engine::ProgressionStatus::Start;
    EXPECT_EQ(starts, 2) << "each scene's part of the level starts its play";
}

TEST_F(ShippedLevelsTest, EveryLevelOfTheCatalogueLoadsAndCompletes) {
    for (int mode = 0; mode < 3; ++mode)
        for (int level = 0; level < 10; ++level) {
            GamePrefs::SetMode2UnlockLevel(10);
            PlayToTheEnd(mode, level);
            if (HasFatalFailure())
                return;
        }
}
