/*
 * Drives the event methods of a level script (delayed show and hide, cut-scenes, player and scene
 * changes) inside the small world of LevelFixture. Play brings a test to the point where the first
 * level runs with its objectives screen dismissed; the starting cut-scene test enters a different
 * level by itself. After that a test calls a method on level, moves time on with RunFor or Step,
 * and checks which objects are active. Nothing that waits happens until the world is stepped, so
 * the checks placed between calls and steps are part of what is tested.
 */
#include "LevelFixture.h"

#include "engine/core/Scene.h"

using namespace game;
using leveltest::LevelFixture;

namespace {

class LevelBasedParamsTest : public LevelFixture {
protected:
    // Uses level index 0, which the fixture wrote for ClassRoom without a cut-scene. The level
    // pointer is read last, once Enter has filled manager and ui.
    void Play() {
        GamePrefs::SetCurrentLevel(0);
        Enter("ClassRoom");
        ui->OkBtnClicked(nullptr);
        level = manager->currentLevel.Get();
    }
    // Looked up through the manager on each call, so after ChangePlayer it gives the new character
    // and not a stale pointer.
    engine::GameObject* Player() { return manager->currentPlayer->GetGameObject(); }
    LevelBasedParams* level = nullptr;
};

} // namespace

// The show is asked for at 0 s and falls due at 1.0 s; the hide is asked for at 0.5 s and falls
// due at 1.5 s. The door must be hidden at 0.5, shown at 1.0 and hidden again at 1.5, which fails
// if either call replaces the other.
TEST_F(LevelBasedParamsTest, DelayedShowAndHideDoNotCancelEachOther) {
    Play();
    engine::GameObject* door = engine::GameObject::Create("Door");
    door->SetActive(false);
    level->EnableObject(door);
    world.RunFor(0.5);
    level->DisableObject(door);
    EXPECT_FALSE(door->ActiveSelf());
    world.RunFor(0.5);
    EXPECT_TRUE(door->ActiveSelf()) << "shown 1 s after the first call";
    world.RunFor(0.5);
    EXPECT_FALSE(door->ActiveSelf()) << "hidden 1 s after the second";

    level->EnableObjectAfterTwoSeconds(door);
    // Checks both sides of the two seconds: still hidden at 1.9 s, shown at 2.1 s.
    world.RunFor(1.9);
    EXPECT_FALSE(door->ActiveSelf());
    world.RunFor(0.2);
    EXPECT_TRUE(door->ActiveSelf());

    // Hiding the level object cancels what still waits.
    level->DisableObjectAfterTwoSeconds(door);
    // The hide would fall due at 2.0 s. The level is switched off at 1.0 s and time runs on to 2.5
    // s, so a door that is still shown proves the wait was dropped.
    world.RunFor(1.0);
    level->GetGameObject()->SetActive(false);
    world.RunFor(1.5);
    EXPECT_TRUE(door->ActiveSelf());
}

TEST_F(LevelBasedParamsTest, DisableHumanPlayerActsOnTheNextFrame) {
    Play();
    level->DisableHumanPlayer(0.0f);
    // Even with a delay of zero the player stays active until the world takes a step.
    EXPECT_TRUE(Player()->ActiveSelf());
    world.Step(1.0 / 60);
    EXPECT_FALSE(Player()->ActiveSelf());
    EXPECT_FALSE(Shown("HUD"));
    EXPECT_FALSE(ui->radarArrows->ActiveSelf());
    EXPECT_FALSE(manager->playerCamera->GetGameObject()->ActiveSelf());

    // Set by hand so that the last check of this test shows EnablePlayer clearing it.
    manager->currentPlayer->_stopMovement = true;
    level->EnablePlayer();
    EXPECT_TRUE(Player()->ActiveSelf());
    EXPECT_TRUE(Shown("HUD"));
    EXPECT_TRUE(ui->controls->currentTaskUI->ActiveSelf());
    EXPECT_TRUE(ui->radarArrows->ActiveSelf());
    EXPECT_TRUE(manager->playerCamera->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(manager->currentPlayer->_stopMovement);
}

TEST_F(LevelBasedParamsTest, CutScenesHideThePlayAreaAndThePlayer) {
    Play();
    engine::GameObject* cut = engine::GameObject::Create("Cut");
    cut->SetActive(false);
    level->StartCutScene(cut);
    EXPECT_EQ(level->_cutScene.Get(), cut);
    // The swap comes about one second after the call: at 0.95 s the play area is still up, at 1.05
    // s the cut-scene has taken its place.
    world.RunFor(0.95);
    EXPECT_FALSE(cut->ActiveSelf());
    EXPECT_TRUE(level->playArea->ActiveSelf());
    world.RunFor(0.1);
    EXPECT_TRUE(cut->ActiveSelf());
    EXPECT_FALSE(level->playArea->ActiveSelf());
    // The player is checked one step after the swap, as hiding it can take a frame of its own.
    world.Step(1.0 / 60);
    EXPECT_FALSE(Player()->ActiveSelf());

    level->EnablePlayer();
    engine::GameObject* other = engine::GameObject::Create("Other");
    other->SetActive(false);
    // The first cut-scene left the play area hidden; without this line the check below would pass
    // even if the second call did nothing to it.
    level->playArea->SetActive(true);
    level->StartCutSceneWithoutDelay(other);
    EXPECT_TRUE(other->ActiveSelf());
    EXPECT_FALSE(level->playArea->ActiveSelf());
}

TEST_F(LevelBasedParamsTest, AStartingCutSceneEndsOnTheObjectivesScreen) {
    // Index 1 is the level the fixture writes with a CutScene child. The catalogue names Library
    // for odd indices, but the level file lies under ClassRoom, so that scene is loaded directly.
    GamePrefs::SetCurrentLevel(1);
    Enter("ClassRoom");
    level = manager->currentLevel.Get();
    EXPECT_TRUE(level->levelStartingCutScene->ActiveSelf());
    EXPECT_FALSE(Shown("ObjectivesScreen"));
    // The fixture's CutScene is a bare object without components, so the test has to end it by
    // hand.
    level->EndLevelStartingCutScene();
    EXPECT_FALSE(level->levelStartingCutScene->ActiveSelf());
    EXPECT_TRUE(manager->playerCamera->GetGameObject()->ActiveSelf());
    EXPECT_TRUE(Shown("ObjectivesScreen"));
    ui->OkBtnClicked(nullptr);
    EXPECT_TRUE(Player()->ActiveSelf());
    // The camera settles: locked one frame after the start, free the frame after.
    world.Step(1.0 / 60);
    EXPECT_TRUE(manager->playerCamera->lockCamera);
    world.Step(1.0 / 60);
    EXPECT_FALSE(manager->playerCamera->lockCamera);
}

TEST_F(LevelBasedParamsTest, ShowTutorialOnlyUntilItIsDone) {
    Play();
    engine::GameObject* tutorial = engine::GameObject::Create("Tutorial");
    // The logged value is the saved flag, not whether the tutorial appears: "True" goes with an
    // object that stays hidden. Each pass hides the object again and opens a new log capture, so
    // nothing carries over from the pass before.
    for (bool done : {false, true}) {
        tutorial->SetActive(false);
        GamePrefs::SetBool("Tutorial", done);
        engine::LogCapture log;
        level->ShowTutorial(tutorial);
        EXPECT_TRUE(log.Contains(done ? "ShowTutorial: True" : "ShowTutorial: False"));
        EXPECT_EQ(tutorial->ActiveSelf(), !done);
    }
}

TEST_F(LevelBasedParamsTest, OpenSceneTwiceLoadsTheLastNamedSceneTwice) {
    Play();
    std::vector<std::string> loads;
    // Notes each name and then still does the real load, so the old scene and its level go away as
    // they would in play.
    world.SetSceneLoader([&](engine::Scene& scene) {
        loads.push_back(scene.Name());
        engine::Resources::LoadScene(scene);
    });
    // The first load falls due at 2.0 s and the second at 2.5 s. Nothing is loaded at 1.95 s; at
    // 2.05 s the first wait ends and loads Library, because the second call has already
    // overwritten _nextSceneName. At 2.55 s the list still holds that one load.
    level->OpenScene("DanceFloor");
    world.RunFor(0.5);
    level->OpenScene("Library");
    EXPECT_TRUE(GamePrefs::GetBool("SceneChangerTask"));
    EXPECT_EQ(level->_nextSceneName, "Library");
    world.RunFor(1.45);
    EXPECT_TRUE(loads.empty());
    world.RunFor(0.1);
    EXPECT_EQ(loads, std::vector<std::string>{"Library"});
    world.RunFor(0.5);
    EXPECT_EQ(loads, (std::vector<std::string>{"Library"}))
        << "the second waits with the level, gone with its scene";
}

TEST_F(LevelBasedParamsTest, ChangePlayerSwapsTheCharacterInPlace) {
    Play();
    Player()->GetTransform().SetPosition({3, 0, 4});
    // A Ref reads as null once its object is destroyed, which lets the test ask about the old
    // character after it is gone.
    engine::Ref<engine::GameObject> old = Player();
    level->ChangePlayer(1);
    world.Step(1.0 / 60);
    EXPECT_EQ(old.Get(), nullptr) << "the old character is gone";
    EXPECT_EQ(GamePrefs::CurrentPlayerNo(), 1);
    EXPECT_EQ(Player()->name, "P1(Clone)");
    EXPECT_EQ(Player()->GetTransform().Position(), glm::vec3(3, 0, 4));

    // No template for that character: logged, the level keeps its player and
    // the saved character stays one that the next level can create.
    engine::LogCapture log;
    // The scene lists two templates, P0 and P1, so 1 is the highest index that works.
    level->ChangePlayer(5);
    EXPECT_TRUE(log.ContainsError("ChangePlayer: no player template for character 5"));
    EXPECT_EQ(Player()->name, "P1(Clone)");
    EXPECT_EQ(GamePrefs::CurrentPlayerNo(), 1);
}

TEST_F(LevelBasedParamsTest, SelfieItemsAndPlayerOperationsReachTheirTargets) {
    Play();
    level->TakeSelfie();
    EXPECT_EQ(manager->playerCamera->CurrentStateName(), "Selfie");

    level->StopMovement(true);
    EXPECT_TRUE(manager->currentPlayer->_stopMovement);
    level->SetLevelPlayAgainFlag(true);
    EXPECT_TRUE(gameManager->levelPlayingAgain);

    engine::LogCapture log;
    level->SetPlayGround("Soccer");
    // The fixture's scene has no PlayGround and the player holds nothing, so both calls must end
    // in a logged error and not in a crash.
    EXPECT_TRUE(log.ContainsError("SetPlayGround: no PlayGround in the scene"));
    level->PickableItemCurveMovement(nullptr);
    EXPECT_TRUE(log.ContainsError("PickableItemCurveMovement: nothing in the hand"));
}
