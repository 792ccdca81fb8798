#pragma once

// The shipped gameplay scenes and level objects with the run-long managers
// that the splash scene makes, and a player's way through a level: the
// objectives screen, then on foot through its tasks, to the level-complete
// screen.

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/serialize/Resources.h"
#include "engine/services/Analytics.h"
#include "engine/services/MemoryAnalyticsSink.h"
#include "engine/storage/Prefs.h"
#include "engine/thirdperson/StickSteering.h"
#include "engine/thirdperson/ThirdPersonController.h"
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
#include "game/player/vPickupItem.h"

#include <gtest/gtest.h>

namespace testing_support {

class ShippedLevelsFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() { game::RegisterGameTypes(); }

    void SetUp() override {
        engine::Prefs::UseMemory();
        engine::Resources::SetContentRoot(SCHOOLDAY_CONTENT_DIR);
        ASSERT_TRUE(engine::Resources::Install(world));
        engine::Analytics::AddSink(analytics);
        // The run-long managers that the splash scene makes.
        world.BeginBatch();
        gameManager = engine::GameObject::Create("GameManager")->AddComponent<game::GameManager>();
        engine::GameObject* hub = engine::GameObject::Create("SharedUI");
        shared = hub->AddComponent<game::SharedUI>();
        shared->allMenus = {{"Loading", engine::GameObject::Create("Loading", hub)}};
        engine::GameObject* coinsBar = engine::GameObject::Create("CoinsBar", hub);
        coinsBar->AddComponent<game::CurrencyCounter>()->coinsText =
            engine::GameObject::Create("Coins", coinsBar)->AddComponent<engine::Text>();
        shared->specialMenus = {{"CoinsBar", coinsBar}};
        gameManager->pickableItemsInventory.asset = std::static_pointer_cast<game::PickableItemsInventory>(
            engine::Resources::LoadData("Data/pickableItems", typeid(game::PickableItemsInventory)));
        shared->levelsData.asset = std::static_pointer_cast<game::MissionObjectives>(
            engine::Resources::LoadData("Data/levelsData", typeid(game::MissionObjectives)));
        world.EndBatch();
        ASSERT_NE(shared->levelsData.Get(), nullptr);
        if (cutSceneSeen)
            game::GamePrefs::SetBool("StartingCutScene", true);
    }
    void TearDown() override { engine::Analytics::RemoveSink(analytics); }

    const game::MissionObjectives::Level& Catalogue(int mode, int level) const {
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
        game::GamePlayUIManager* ui = shared->gamePlayUIManager.Get();
        engine::Text* text = ui && ui->controls ? ui->controls->TaskText() : nullptr;
        return text ? text->text : "<none>";
    }

    // From scene start to the level-complete screen for the levels with a
    // pick-up point, which are walked; an activity level is only started.
    void PlayToTheEnd(int mode, int level) {
        game::GamePrefs::SetCurrentMode(mode);
        game::GamePrefs::SetCurrentLevel(level);
        const std::string scene = Catalogue(mode, level).levelSceneName;
        SCOPED_TRACE(scene + " chapter " + std::to_string(mode + 1) + " level " + std::to_string(level + 1));
        world.LoadScene(scene);
        world.Step(1.0 / 60);
        world.Step(1.0 / 60);
        ASSERT_EQ(world.ActiveScene().Name(), scene);
        game::GamePlayManager* manager = game::GamePlayManager::Instance.Get();
        ASSERT_NE(manager, nullptr);
        ASSERT_NE(manager->currentLevel.Get(), nullptr);
        ASSERT_NE(manager->currentPlayer.Get(), nullptr);
        game::GamePlayUIManager* ui = shared->gamePlayUIManager.Get();
        ASSERT_NE(ui, nullptr);
        // A level may open with its own cut-scene before the objectives.
        EXPECT_TRUE(world.RunUntil([&] { return ui->GetActiveMenu("ObjectivesScreen"); }, 10.0));

        // The objective is typed out in full, then OK starts play.
        const std::string objective = Catalogue(mode, level).levelObjective;
        EXPECT_TRUE(world.RunUntil([&] { return ui->objectiveText->text == objective; }, 10.0));
        ASSERT_TRUE(Click("OkBtn"));
        EXPECT_TRUE(manager->IsGameReadyToPlay());
        EXPECT_TRUE(ui->GetActiveMenu("HUD"));

        if (!Find(manager->currentLevel->GetGameObject(), "PickSpot"))
            return; // an activity level: its own tests and its autoplay script play it through
        WalkTheLevel();
        if (HasFatalFailure())
            return;
        manager = game::GamePlayManager::Instance.Get();
        ui = shared->gamePlayUIManager.Get();
        EXPECT_TRUE(world.RunUntil([&] { return manager->gameCompleteFlag; }, 3.0));
        EXPECT_FALSE(ui->GetActiveMenu("HUD"));
        EXPECT_TRUE(world.RunUntil([&] { return ui->GetActiveMenu("LevelComplete"); }, 3.0));
    }

    // Walk to the pick-up point and press Action; carry the item out through
    // the exit into the next scene; wait for the friend, talk, tap through.
    void WalkTheLevel() {
        game::GamePlayManager* manager = game::GamePlayManager::Instance.Get();
        game::PlayerController* player = manager->currentPlayer.Get();
        const std::vector<std::string> tasks = manager->currentLevel->tasks;
        EXPECT_TRUE(world.RunUntil([&] { return TaskText() == tasks[0]; }, 3.0));
        ASSERT_TRUE(WalkTo("PickSpot"));
        PressAction();
        ASSERT_TRUE(world.RunUntil([&] { return player->GetObjectInHand() != nullptr; }, 4.0))
            << "nothing was picked up";
        const std::string item = gameManager->tempItemName;
        EXPECT_FALSE(item.empty());
        EXPECT_TRUE(world.RunUntil([&] { return TaskText() == tasks[1]; }, 3.0));
        ASSERT_TRUE(world.RunUntil([&] { return Shown("ExitDoor") != nullptr; }, 3.0)) << "no way out";
        ASSERT_TRUE(WalkTo("ExitDoor"));
        ASSERT_TRUE(ContinuesInTheNextScene(manager)) << "the exit leads nowhere";

        // The item came along, in the new player's hand.
        manager = game::GamePlayManager::Instance.Get();
        player = manager->currentPlayer.Get();
        ASSERT_NE(player->GetObjectInHand(), nullptr) << "the " << item << " stayed behind";
        auto* held = player->GetObjectInHand()->GetComponent<game::vPickupItem>();
        ASSERT_NE(held, nullptr);
        EXPECT_EQ(held->itemName, item);

        ASSERT_TRUE(world.RunUntil([&] { return Shown("TalkSpot") != nullptr; }, 30.0)) << "nobody came";
        ASSERT_TRUE(WalkTo("TalkSpot"));
        PressAction();
        ASSERT_TRUE(
            world.RunUntil([&] { return shared->gamePlayUIManager->GetActiveMenu("DialoguesPanel"); }, 2.0));
        engine::Ref<engine::GameObject> given = player->GetObjectInHand();
        while (shared->gamePlayUIManager->GetActiveMenu("DialoguesPanel")) {
            world.RunFor(0.5);
            ASSERT_TRUE(Click("NextBtn"));
            world.Step(1.0 / 60);
        }
        // The talk over, the item flies into the friend's hands and stays there.
        engine::GameObject* area = manager->currentLevel->playArea.Get();
        ASSERT_TRUE(world.RunUntil(
            [&] { return given && given->GetTransform().Parent() == &area->GetTransform(); }, 2.0))
            << "the " << item << " was not handed over";
        engine::GameObject* hands = Find(manager->currentLevel->GetGameObject(), "Hands");
        ASSERT_NE(hands, nullptr);
        EXPECT_LT(glm::distance(given->GetTransform().Position(), hands->GetTransform().Position()), 0.05f);
    }

    // After the last task: the level completes here, or its next scene loads
    // and starts play at once (true).
    bool ContinuesInTheNextScene(game::GamePlayManager* manager) {
        // The old manager is gone with its scene once the next one loads.
        engine::Ref<game::GamePlayManager> playing = manager;
        EXPECT_TRUE(world.RunUntil(
            [&] {
                return !playing || playing->gameCompleteFlag || game::GamePlayManager::Instance != playing;
            },
            6.0));
        if (playing && playing->gameCompleteFlag)
            return false;
        EXPECT_TRUE(world.RunUntil(
            [&] { return game::GamePlayManager::Instance->currentLevel.Get() != nullptr; }, 1.0))
            << "continued in " << world.ActiveScene().Name();
        EXPECT_TRUE(game::GamePlayManager::Instance->IsGameReadyToPlay())
            << "no objectives screen in the next scene";
        EXPECT_FALSE(shared->gamePlayUIManager->GetActiveMenu("ObjectivesScreen"));
        return true;
    }

    static engine::GameObject* Find(engine::GameObject* go, const std::string& name, bool shownOnly = false) {
        if (!go || (shownOnly && !go->ActiveInHierarchy()))
            return nullptr;
        if (go->name == name)
            return go;
        for (engine::Transform* child : go->GetTransform().Children())
            if (engine::GameObject* found = Find(child->GetGameObject(), name, shownOnly))
                return found;
        return nullptr;
    }
    engine::GameObject* Shown(const std::string& name) {
        for (engine::GameObject* root : world.ActiveScene().RootObjects())
            if (engine::GameObject* found = Find(root, name, true))
                return found;
        return nullptr;
    }

    // Steers the stick toward the shown object until the player stands by it.
    ::testing::AssertionResult WalkTo(const std::string& name, double timeout = 20.0) {
        engine::Ref<engine::GameObject> target = Shown(name);
        if (!target)
            return ::testing::AssertionFailure() << name << " is not shown";
        bool arrived = world.RunUntil(
            [&] {
                game::GamePlayManager* manager = game::GamePlayManager::Instance.Get();
                game::PlayerController* player = manager ? manager->currentPlayer.Get() : nullptr;
                auto* stick = player ? player->GetComponent<engine::ThirdPersonController>() : nullptr;
                if (!stick || !target)
                    return true; // the scene moved on
                glm::vec2 input = engine::StickToward(*stick, target->GetTransform().Position(), 0.8f);
                engine::Input::SetAxis("Horizontal", input.x);
                engine::Input::SetAxis("Vertical", input.y);
                return input == glm::vec2(0.0f);
            },
            timeout);
        engine::Input::SetAxis("Horizontal", 0.0f);
        engine::Input::SetAxis("Vertical", 0.0f);
        if (!arrived)
            return ::testing::AssertionFailure() << "did not reach " << name << " within " << timeout << " s";
        return ::testing::AssertionSuccess();
    }

    void PressAction() {
        engine::Input::SetButton("Action", true);
        world.Step(1.0 / 60);
        engine::Input::SetButton("Action", false);
        world.Step(1.0 / 60);
    }

    // A fixture of a fresh install clears this before SetUp: the game-start
    // cut-scene is then still to come.
    bool cutSceneSeen = true;
    engine::World world;
    std::shared_ptr<engine::MemoryAnalyticsSink> analytics = std::make_shared<engine::MemoryAnalyticsSink>();
    game::GameManager* gameManager = nullptr;
    game::SharedUI* shared = nullptr;
};

} // namespace testing_support
