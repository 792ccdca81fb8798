/*
 * Checks the manager that holds game-wide state: it stays the same instance across scene loads,
 * answers chapter questions from the saved mode, and finds an item by name. The fixture makes one
 * manager per test on in-memory settings. The tests then change the settings or the manager's
 * fields and look at what it returns.
 */
#include "game/core/GameManager.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/storage/Prefs.h"
#include "game/GameTypes.h"
#include "game/core/GamePrefs.h"

#include <gtest/gtest.h>

using namespace game;

class GameManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The in-memory store is in place before the manager is created, so anything the manager
        // reads or writes as it starts stays out of the real saved settings.
        engine::Prefs::UseMemory();
        RegisterGameTypes();
        manager = engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
    }
    engine::World world;
    GameManager* manager = nullptr;
};

TEST_F(GameManagerTest, StartsTheRunAndSurvivesSceneLoads) {
    EXPECT_EQ(GameManager::Instance.Get(), manager);
    EXPECT_EQ(engine::Time::TargetFrameRate(), 60);
    EXPECT_EQ(engine::Prefs::GetInt("SceneChangerTask"), 0);
    world.SetBuildOrder({"A", "B"});
    world.LoadScene("B");
    world.Step(1.0 / 60);
    EXPECT_EQ(GameManager::Instance.Get(), manager);
}

TEST_F(GameManagerTest, ChapterQuestionsFollowCurrentMode) {
    struct Case {
        int mode;
        const char* name;
        int unlocked;
    };
    GamePrefs::SetMode0UnlockLevel(3);
    GamePrefs::SetMode1UnlockLevel(4);
    GamePrefs::SetMode2UnlockLevel(5);
    // Modes 7 and -1 name no chapter: both read as "Freshman" and report chapter 1's count, 3.
    for (Case c : {Case{0, "Chapter 1", 3}, Case{1, "Chapter 2", 4}, Case{2, "Chapter 3", 5},
                   Case{7, "Freshman", 3}, Case{-1, "Freshman", 3}}) {
        GamePrefs::SetCurrentMode(c.mode);
        EXPECT_EQ(GameManager::GetCurrentModeName(), c.name);
        EXPECT_EQ(manager->GetTotalUnlockedLevels(), c.unlocked) << c.mode;
        EXPECT_EQ(manager->GetTotalLevels(), 10);
    }
    GamePrefs::SetCurrentMode(7);
    manager->SetTotalUnlockedLevels(9); // an unknown chapter writes nothing
    EXPECT_EQ(GamePrefs::Mode0UnlockLevel(), 3);
    EXPECT_EQ(GamePrefs::Mode1UnlockLevel(), 4);
    EXPECT_EQ(GamePrefs::Mode2UnlockLevel(), 5);
    GamePrefs::SetCurrentMode(1);
    manager->SetTotalUnlockedLevels(6);
    EXPECT_EQ(GamePrefs::Mode1UnlockLevel(), 6);
}

TEST_F(GameManagerTest, ItemLookupTakesTheFirstMatchAndLogsAMiss) {
    auto inventory = std::make_shared<PickableItemsInventory>();
    engine::GameObject* first = world.CreateTemplate("BookA");
    engine::GameObject* second = world.CreateTemplate("BookB");
    // Two entries share the name "Book" and hold different templates, so returning the last match
    // would give second and fail. "Bag" in front makes the search pass over a miss.
    inventory->pickableItems = {{"Bag", {}}, {"Book", {"", first}}, {"Book", {"", second}}};
    manager->pickableItemsInventory.asset = inventory;
    manager->tempItemName = "Book";
    EXPECT_EQ(manager->GetItemToInstantiate(), first);
    engine::LogCapture log;
    manager->tempItemName = "book"; // case-sensitive
    EXPECT_EQ(manager->GetItemToInstantiate(), nullptr);
    EXPECT_TRUE(log.ContainsError("No item found with the name of: book"));
}
