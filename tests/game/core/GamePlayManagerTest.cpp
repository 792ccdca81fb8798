/*
 * Drives the manager of a level through its life: setting up the level and the player, starting
 * play, pausing, failing, completing and unlocking the next level. A typical test saves a chapter
 * and level, enters a scene through the shared fixture, presses the buttons of the UI manager and
 * then reads flags, panels, reported progress events and saved settings. The saved settings must
 * be written before the scene is entered, because the set-up takes the level and the character
 * from them. Some results come at once and others after a delay or a frame, so the tests step the
 * world between checks.
 */
#include "LevelFixture.h"

#include "game/player/vPickupItem.h"

using namespace game;
using leveltest::LevelFixture;
using leveltest::LevelProbe;

namespace {

class GamePlayManagerTest : public LevelFixture {};

} // namespace

// The saved level counts from 0. The resource path uses it as it is, while the progression name
// adds one: level 2 of chapter 1 loads "Level2" but is reported as "Level 3". Mode 5 has no
// chapter and takes the name "Freshman" in both.
TEST_F(GamePlayManagerTest, ResourcePathAndProgressionNameFollowChapterSceneAndLevel) {
    struct Case {
        int mode, level;
        const char* scene;
        const char* path;
        const char* progression;
    };
    for (Case c :
         {Case{0, 2, "ClassRoom", "Levels/Chapter 1/ClassRoom/Level2", "Chapter 1 Level 3"},
          Case{1, 3, "Library", "Levels/Chapter 2/Library/Level3", "Chapter 2 Level 4"},
          Case{2, 9, "SchoolExterior", "Levels/Chapter 3/SchoolExterior/Level9", "Chapter 3 Level 10"},
          Case{5, 0, "Cafeteria", "Levels/Freshman/Cafeteria/Level0", "Freshman Level 1"}}) {
        GamePrefs::SetCurrentMode(c.mode);
        GamePrefs::SetCurrentLevel(c.level);
        EXPECT_EQ(GamePlayManager::LevelResourcePath(c.scene), c.path);
        EXPECT_EQ(GamePlayManager::ProgressionName(), c.progression);
    }
}

TEST_F(GamePlayManagerTest, CompletingALevelMovesOnAndUnlocksByTheRules) {
    struct Case {
        const char* what;
        int mode, unlocked, level;
        bool mode1Open, mode2Open;
        // The count for the chapter being played comes from unlocked instead, which is written
        // after these two and replaces the one for that chapter.
        int mode0Count, mode1Count; // of the other chapters, before
        int wantUnlocked, wantLevel, wantMode;
        bool wantMode1Open, wantMode2Open;
    };
    // Counts start at 1 and levels at 0, so with 3 unlocked the highest open level is 2.
    // Completing it gives count 4 and level 3, while completing level 0 leaves 3 and moves to
    // level 1. Raising chapter 2's count from 9 to 10 also opens chapter 3. Compare level 4 with
    // count 10, which goes on to 5, and with count 12, where it stays at 4.
    const Case cases[] = {
        {"highest unlocked level raises the count", 2, 3, 2, true, true, 10, 10, 4, 3, 2, true, true},
        {"an earlier level only moves on", 2, 3, 0, true, true, 10, 10, 3, 1, 2, true, true},
        {"ninth of chapter 3 opens the tenth, no chapter", 2, 9, 8, true, false, 10, 5, 10, 9, 2, true,
         false},
        {"last of chapter 1 wraps into chapter 2", 0, 10, 9, true, true, 10, 10, 10, 0, 1, true, true},
        {"last of chapter 2 wraps back to chapter 1", 1, 10, 9, true, true, 10, 10, 10, 0, 0, true, true},
        {"last of chapter 3 wraps back to chapter 1", 2, 10, 9, true, true, 10, 10, 10, 0, 0, true, true},
        {"middle of an open chapter moves on", 0, 10, 4, true, true, 10, 10, 10, 5, 0, true, true},
        // A locked chapter 2 is unlocked in the same call but not entered.
        {"chapter 2 locked: unlocked, not entered", 0, 10, 9, false, true, 10, 10, 10, 0, 0, true, true},
        {"chapter 3 unlocks once chapter 2 is full", 1, 9, 8, true, false, 10, 9, 10, 9, 1, true, true},
        {"a damaged count above ten changes nothing", 0, 12, 4, true, true, 12, 10, 12, 4, 0, true, true},
    };
    auto* gm = engine::GameObject::Create("Manager")->AddComponent<GamePlayManager>();
    for (const Case& c : cases) {
        engine::Prefs::UseMemory();
        GamePrefs::SetMode0UnlockLevel(c.mode0Count);
        GamePrefs::SetMode1UnlockLevel(c.mode1Count);
        GamePrefs::SetCurrentMode(c.mode);
        // This setter writes the count of the current mode, so the mode has to be saved first. In
        // the first row it puts 3 into chapter 3's count and leaves the other two at 10.
        gameManager->SetTotalUnlockedLevels(c.unlocked);
        GamePrefs::SetCurrentLevel(c.level);
        // Both keys are written even when the chapter is open, because a missing key also reads as
        // unlocked and a locked chapter needs an explicit 0.
        engine::Prefs::SetInt("mode1", c.mode1Open);
        engine::Prefs::SetInt("mode2", c.mode2Open);
        gm->UnlockNextLevel();
        EXPECT_EQ(GamePrefs::CurrentLevel(), c.wantLevel) << c.what;
        EXPECT_EQ(GamePrefs::CurrentMode(), c.wantMode) << c.what;
        // The total is looked up by current mode, which may have moved on. When chapter 1 wraps
        // into chapter 2, the mode is set back to 0 to read the completed chapter's count, then
        // returned to 1.
        const int mode = GamePrefs::CurrentMode();
        GamePrefs::SetCurrentMode(c.mode);
        EXPECT_EQ(gameManager->GetTotalUnlockedLevels(), c.wantUnlocked) << c.what;
        GamePrefs::SetCurrentMode(mode);
        EXPECT_EQ(GamePrefs::IsModeUnlocked(1), c.wantMode1Open) << c.what;
        EXPECT_EQ(GamePrefs::IsModeUnlocked(2), c.wantMode2Open) << c.what;
    }
}

TEST_F(GamePlayManagerTest, PlayFlagsHoldOneStateAtATime) {
    GamePlayManager& gm = *engine::GameObject::Create("Manager")->AddComponent<GamePlayManager>();
    struct Case {
        int no;
        bool start, pause, over, complete, ready;
    };
    // Any number here other than 0, 1 or 2 ends in the complete state, as 3 and -4 show. The
    // closing 0 comes after a completed state, so a flag that was set but not cleared would be
    // caught.
    for (Case c : {Case{0, true, false, false, false, true}, Case{1, false, true, false, false, false},
                   Case{2, false, false, true, false, false}, Case{3, false, false, false, true, false},
                   Case{-4, false, false, false, true, false}, Case{0, true, false, false, false, true}}) {
        gm.SetGameToPlay(c.no);
        EXPECT_EQ(gm.gameStartFlag, c.start) << c.no;
        EXPECT_EQ(gm.gamePauseFlag, c.pause) << c.no;
        EXPECT_EQ(gm.gameOverFlag, c.over) << c.no;
        EXPECT_EQ(gm.gameCompleteFlag, c.complete) << c.no;
        EXPECT_EQ(gm.IsGameReadyToPlay(), c.ready) << c.no;
    }
}

TEST_F(GamePlayManagerTest, AFreshStartShowsTheObjectivesAndOkStartsPlay) {
    // Character 1 is not the default, so finding "P1(Clone)" below proves that the saved choice
    // was used.
    GamePrefs::SetCurrentPlayerNo(1);
    GamePrefs::SetCurrentLevel(0);
    Enter("ClassRoom");
    ASSERT_NE(manager, nullptr);
    EXPECT_FALSE(shared->allMenus[0].menu->ActiveSelf()) << "the loading screen is hidden";
    ASSERT_NE(manager->currentLevel.Get(), nullptr);
    EXPECT_EQ(manager->currentLevel->_gamePlayManager.Get(), manager);
    ASSERT_NE(manager->currentPlayer.Get(), nullptr);
    EXPECT_EQ(manager->currentPlayer->GetGameObject()->name, "P1(Clone)");
    // Spawn point: chapter child 0, level child 0.
    EXPECT_EQ(manager->currentPlayer->GetGameObject()->GetTransform().Position(), glm::vec3(0, 0, 5));
    EXPECT_TRUE(manager->currentPlayer->GetGameObject()->ActiveSelf());
    EXPECT_TRUE(manager->playerCamera->GetGameObject()->ActiveSelf());
    EXPECT_EQ(manager->playerCamera->target.Get(), &manager->currentPlayer->GetGameObject()->GetTransform());
    EXPECT_TRUE(Shown("ObjectivesScreen"));
    EXPECT_FALSE(manager->gameStartFlag);
    // Showing the objectives must not fire the level's start events. They wait for the Ok button,
    // which also opens the HUD, the task line, the radar arrows and the play area.
    EXPECT_TRUE(LevelProbe::calls.empty());

    ui->OkBtnClicked(nullptr);
    EXPECT_TRUE(manager->IsGameReadyToPlay());
    EXPECT_FALSE(Shown("ObjectivesScreen"));
    EXPECT_TRUE(Shown("HUD"));
    EXPECT_TRUE(ui->controls->currentTaskUI->ActiveSelf());
    EXPECT_TRUE(ui->radarArrows->ActiveSelf());
    EXPECT_TRUE(manager->currentLevel->playArea->ActiveSelf());
    EXPECT_EQ(LevelProbe::calls, std::vector<std::string>{"start Level0"});
    EXPECT_EQ(Progressions(), std::vector<std::string>{"Start Chapter 1 Level 1"});
    world.Step(1.0 / 60);
    EXPECT_EQ(TaskText(), "Sit down");
}

TEST_F(GamePlayManagerTest, ASavedCharacterWithNoTemplateFallsBackToTheFirst) {
    engine::LogCapture log;
    // 99 is outside the range of characters. The level must still get a player, so the first
    // template is used and the bad number is logged.
    GamePrefs::SetCurrentPlayerNo(99);
    Enter("ClassRoom");
    ASSERT_NE(manager->currentPlayer.Get(), nullptr);
    EXPECT_EQ(manager->currentPlayer->GetGameObject()->name, "P0(Clone)");
    EXPECT_TRUE(log.ContainsError("GamePrefs: saved currentPlayerNo 99 is not one of 0 to"));
}

TEST_F(GamePlayManagerTest, ALevelContinuedFromAnotherSceneStartsAtOnce) {
    struct Case {
        bool again;
        const char* scene;
        int level;
        const char* call;
        bool startEvent;
    };
    // Played again: the second-start events, no Start event. A level with a
    // cut-scene entered fresh shows the cut-scene and waits.
    for (Case c : {Case{true, "Library", 0, "again Library0", false},
                   Case{false, "Library", 0, "start Library0", true},
                   Case{true, "ClassRoom", 1, "again Level1", false}}) {
        // The recorded calls are shared by the probes and outlive a scene, so they are emptied
        // before each entry. Otherwise the exact comparison below would also see the calls of the
        // case before.
        LevelProbe::calls.clear();
        analytics->Clear();
        GamePrefs::SetCurrentLevel(c.level);
        GamePrefs::SetBool("SceneChangerTask", true);
        gameManager->levelPlayingAgain = c.again;
        Enter(c.scene);
        EXPECT_FALSE(GamePrefs::GetBool("SceneChangerTask")) << c.call;
        EXPECT_FALSE(manager->IsInvoking(&GamePlayManager::InvokeFadeOut))
            << c.call << ": the scene's fader opens it, with no second fade";
        EXPECT_FALSE(Shown("ObjectivesScreen")) << c.call;
        EXPECT_TRUE(manager->IsGameReadyToPlay()) << c.call;
        EXPECT_TRUE(Shown("HUD")) << c.call;
        // The play-again mark serves for one start. If it stayed set, the next level entered would
        // wrongly run its second-start events.
        EXPECT_FALSE(gameManager->levelPlayingAgain) << c.call;
        EXPECT_EQ(LevelProbe::calls, std::vector<std::string>{c.call});
        EXPECT_EQ(Progressions().size(), c.startEvent ? 1u : 0u) << c.call;
    }

    LevelProbe::calls.clear();
    // The same level as the last case above, but the play-again mark has been used up by now. This
    // time the entry is fresh, so the cut-scene shows and play does not start.
    GamePrefs::SetCurrentLevel(1);
    GamePrefs::SetBool("SceneChangerTask", true);
    Enter("ClassRoom");
    EXPECT_TRUE(manager->currentLevel->levelStartingCutScene->ActiveSelf());
    EXPECT_FALSE(manager->gameStartFlag);
    EXPECT_FALSE(manager->currentPlayer->GetGameObject()->ActiveSelf()) << "hidden behind the cut-scene";
    EXPECT_TRUE(LevelProbe::calls.empty());
}

TEST_F(GamePlayManagerTest, CompletionNamesTheCompletedLevelAndEndsOnTheLevelCompleteScreen) {
    GamePrefs::SetCurrentMode(2);
    GamePrefs::SetMode2UnlockLevel(3);
    // Level 2 is the highest open one with a count of 3, so completing it must raise the count to
    // 4 as well as move the level to 3.
    GamePrefs::SetCurrentLevel(2);
    Enter("ClassRoom");
    ui->OkBtnClicked(nullptr);
    analytics->Clear();
    manager->currentLevel->LevelComplete(1.5f);
    // The event is sent before the saved level moves on, so it names the level just finished:
    // index 2, reported as Level 3.
    EXPECT_EQ(Progressions(), std::vector<std::string>{"Complete Chapter 3 Level 3"});
    EXPECT_TRUE(manager->gameCompleteFlag);
    EXPECT_FALSE(Shown("HUD"));
    EXPECT_FALSE(ui->controls->currentTaskUI->ActiveSelf());
    EXPECT_FALSE(ui->radarArrows->ActiveSelf());
    EXPECT_EQ(GamePrefs::CurrentLevel(), 2) << "unlocking waits for the delay";
    // The delay is 1.5 seconds. After 1.4 the screen is still closed, and after 1.6 it is open and
    // the progress is saved.
    world.RunFor(1.4);
    EXPECT_FALSE(Shown("LevelComplete"));
    world.RunFor(0.2);
    EXPECT_TRUE(Shown("LevelComplete"));
    EXPECT_EQ(GamePrefs::CurrentLevel(), 3);
    EXPECT_EQ(GamePrefs::Mode2UnlockLevel(), 4);
}

TEST_F(GamePlayManagerTest, GameOverShowsTheFailScreenOneFrameLater) {
    Enter("ClassRoom");
    ui->OkBtnClicked(nullptr);
    analytics->Clear();
    engine::LogCapture log;
    manager->GameOver();
    EXPECT_TRUE(log.Contains("GameOver"));
    EXPECT_EQ(Progressions(), std::vector<std::string>{"Fail Chapter 1 Level 1"});
    // The flag, the event and the closing of the HUD happen inside the call; the fail screen is
    // the part that waits for the next frame.
    EXPECT_TRUE(manager->gameOverFlag);
    EXPECT_FALSE(Shown("HUD"));
    EXPECT_FALSE(Shown("LevelFail"));
    world.Step(1.0 / 60);
    EXPECT_TRUE(Shown("LevelFail"));
}

TEST_F(GamePlayManagerTest, ALevelCompletesOnceAndAFailureAfterItChangesNothing) {
    GamePrefs::SetCurrentMode(2);
    GamePrefs::SetMode2UnlockLevel(3);
    GamePrefs::SetCurrentLevel(2);
    Enter("ClassRoom");
    ui->OkBtnClicked(nullptr);
    analytics->Clear();
    manager->currentLevel->LevelComplete(0.5f);
    world.RunFor(0.2);
    // This comes 0.2 seconds into the first call's 0.5 second wait. If it started a wait of its
    // own, the level would end at 4 and the count at 5 after the full second below, instead of 3
    // and 4.
    manager->currentLevel->LevelComplete(0.5f); // a second finishing event
    manager->GameOver();                        // and a late failure
    world.RunFor(1.0);
    EXPECT_EQ(Progressions(), std::vector<std::string>{"Complete Chapter 3 Level 3"});
    EXPECT_EQ(GamePrefs::CurrentLevel(), 3) << "one level on, none skipped";
    EXPECT_EQ(GamePrefs::Mode2UnlockLevel(), 4) << "one level unlocked";
    EXPECT_TRUE(Shown("LevelComplete"));
    EXPECT_FALSE(Shown("LevelFail"));
    EXPECT_TRUE(manager->gameCompleteFlag);
}

TEST_F(GamePlayManagerTest, PauseOnlyPausesALevelBeingPlayed) {
    Enter("ClassRoom");
    // On the objectives screen: no pause, and Resume starts nothing.
    ui->PauseBtnClicked();
    EXPECT_FALSE(Shown("Pause"));
    ui->PauseScreenBtnClicked("Resume");
    EXPECT_FALSE(manager->gameStartFlag);
    EXPECT_TRUE(Shown("ObjectivesScreen"));

    ui->OkBtnClicked(nullptr);
    ui->PauseBtnClicked();
    EXPECT_TRUE(Shown("Pause"));
    EXPECT_TRUE(manager->gamePauseFlag);
    ui->PauseScreenBtnClicked("Resume");
    EXPECT_TRUE(manager->IsGameReadyToPlay());

    // On the complete screen a finished level stays finished.
    manager->currentLevel->LevelComplete(0.0f);
    world.RunFor(0.1);
    ASSERT_TRUE(Shown("LevelComplete"));
    // Pausing is refused here, so the Resume that follows has no pause to leave. It must not put a
    // finished level back into play.
    ui->PauseBtnClicked();
    ui->PauseScreenBtnClicked("Resume");
    EXPECT_TRUE(manager->gameCompleteFlag);
    EXPECT_FALSE(manager->gameStartFlag);
    EXPECT_TRUE(Shown("LevelComplete"));
}

TEST_F(GamePlayManagerTest, AMissingLevelObjectIsLoggedAndNothingStarts) {
    // No level exists at this index for the scene. The failed load has to stop the set-up before
    // the player, the camera and the panels, which the checks below confirm are absent or hidden.
    GamePrefs::SetCurrentLevel(5);
    engine::LogCapture log;
    Enter("ClassRoom");
    EXPECT_TRUE(log.ContainsError("no level at Levels/Chapter 1/ClassRoom/Level5"));
    EXPECT_EQ(manager->currentLevel.Get(), nullptr);
    EXPECT_EQ(manager->currentPlayer.Get(), nullptr);
    for (const char* panel : {"HUD", "ObjectivesScreen", "Pause", "LevelComplete", "LevelFail"})
        EXPECT_FALSE(Shown(panel)) << panel;
    EXPECT_FALSE(manager->playerCamera->GetGameObject()->ActiveSelf());
}

TEST_F(GamePlayManagerTest, TheFirstEverLevelZeroWithoutTheCutSceneGoesOn) {
    engine::Prefs::UseMemory(); // a fresh installation
    engine::LogCapture log;
    Enter("ClassRoom");
    // The cut-scene is marked as seen even though it could not be loaded. The failure is logged
    // and the level is set up straight away, so a missing cut-scene cannot keep the player from
    // the first level.
    EXPECT_TRUE(GamePrefs::GetBool("StartingCutScene"));
    EXPECT_TRUE(log.ContainsError("CutScenes/GameStartingCutScene"));
    ASSERT_NE(manager->currentLevel.Get(), nullptr);
    EXPECT_TRUE(Shown("ObjectivesScreen"));
}

TEST_F(GamePlayManagerTest, AHeldItemIsCreatedInTheHandAtStart) {
    auto inventory = std::make_shared<PickableItemsInventory>();
    engine::GameObject* book = world.CreateTemplate("Book");
    book->AddComponent<vPickupItem>()->itemName = "Book";
    inventory->pickableItems = {{"Book", {"", book}}};
    gameManager->pickableItemsInventory.asset = inventory;
    // The name of the held item is set before the scene is entered, because the level start looks
    // it up in the catalogue and creates the object. The name is kept afterwards, as checked
    // below.
    gameManager->tempItemName = "Book";
    GamePrefs::SetBool("SceneChangerTask", true); // the level goes on here
    engine::LogCapture log;
    Enter("ClassRoom");
    ASSERT_NE(manager->currentPlayer->GetObjectInHand(), nullptr);
    EXPECT_EQ(manager->currentPlayer->GetObjectInHand()->name, "Book(Clone)");
    EXPECT_EQ(gameManager->tempItemName, "Book");
    // Attached at once: its pick-up point is spent (this player has no hand bone, which is logged).
    EXPECT_FALSE(manager->currentPlayer->GetObjectInHand()->GetComponent<vPickupItem>()->IsEnabled());
    EXPECT_TRUE(log.ContainsError("finds no LeftHand bone"));

    // An unknown name is logged by the catalogue and stays.
    gameManager->tempItemName = "Kite";
    manager->InstantiateObjectInHand();
    EXPECT_EQ(gameManager->tempItemName, "Kite");
    EXPECT_TRUE(log.ContainsError("No item found with the name of: Kite"));
}

TEST_F(GamePlayManagerTest, SettingTheLevelUpAgainReplacesTheLevelAndThePlayer) {
    Enter("ClassRoom");
    // These references turn null once their objects are destroyed, which is how the test sees that
    // the old level and player are gone. Plain pointers could not show that.
    engine::Ref<LevelBasedParams> firstLevel = manager->currentLevel;
    engine::Ref<PlayerController> firstPlayer = manager->currentPlayer;
    manager->CurrentLevelSettings();
    world.Step(1.0 / 60);
    EXPECT_EQ(firstLevel.Get(), nullptr);
    EXPECT_EQ(firstPlayer.Get(), nullptr);
    ASSERT_NE(manager->currentLevel.Get(), nullptr);
    ASSERT_NE(manager->currentPlayer.Get(), nullptr);
    int players = 0;
    // Counts the root objects that hold a player. A first player left behind next to the new one
    // would make this 2.
    for (engine::GameObject* root : world.ActiveScene().RootObjects())
        players += root->GetComponentInChildren<PlayerController>(true) != nullptr;
    EXPECT_EQ(players, 1);
}
