// The shipped game-start cut-scene: a fresh install that starts level 1 of
// chapter 1 sees it first, and the level is set up when it ends.

#include "tests/game/core/ShippedLevelsFixture.h"

#include "engine/animation/Animator.h"
#include "engine/animation/SequenceDirector.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/serialize/Resources.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Text.h"
#include "game/GameTypes.h"
#include "game/core/GameManager.h"
#include "game/core/GamePlayManager.h"
#include "game/core/GamePlayUIManager.h"
#include "game/core/GamePrefs.h"
#include "game/core/LevelBasedParams.h"
#include "game/economy/CurrencyCounter.h"
#include "game/effects/CutSceneSkip.h"
#include "game/frontend/SharedUI.h"
#include "game/player/PlayerController.h"
#include "game/player/SpawnObjectForTimeline.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

using namespace game;

namespace {

class GameStartingCutSceneTest : public testing_support::ShippedLevelsFixture {
protected:
    // A fresh saved state: the cut-scene is still to come.
    GameStartingCutSceneTest() { cutSceneSeen = false; }

    void StartLevel(int level) {
        GamePrefs::SetCurrentMode(0);
        GamePrefs::SetCurrentLevel(level);
        world.LoadScene(shared->levelsData->modes[0].levels[size_t(level)].levelSceneName);
        world.Step(1.0 / 60);
        world.Step(1.0 / 60);
        manager = GamePlayManager::Instance.Get();
        ASSERT_NE(manager, nullptr);
    }
    engine::GameObject* CutScene() { return world.ActiveScene().Find("GameStartingCutScene(Clone)"); }
    std::string MainCamera() {
        engine::Camera* c = engine::Camera::Main();
        return c ? c->GetGameObject()->name : "<none>";
    }

    GamePlayManager* manager = nullptr;
};

} // namespace

TEST_F(GameStartingCutSceneTest, AFreshFirstLevelPlaysTheCutSceneThenSetsTheLevelUp) {
    ASSERT_NO_FATAL_FAILURE(StartLevel(0));
    EXPECT_TRUE(GamePrefs::GetBool("StartingCutScene"));
    engine::GameObject* cut = CutScene();
    ASSERT_NE(cut, nullptr);
    auto* director = cut->GetComponent<engine::SequenceDirector>();
    ASSERT_NE(director, nullptr);
    EXPECT_TRUE(director->IsPlaying());
    EXPECT_GE(director->Duration(), 6.0f);
    EXPECT_LE(director->Duration(), 8.0f);
    // Nothing of the level yet; the cut-scene's camera is drawn.
    EXPECT_EQ(manager->currentLevel.Get(), nullptr);
    EXPECT_EQ(manager->currentPlayer.Get(), nullptr);
    EXPECT_EQ(MainCamera(), "WideCamera");

    // Halfway: the title has gone, the banner is up, the close shot is drawn
    // and the students play their states.
    world.RunFor(4.0);
    EXPECT_FALSE(cut->Find("Stage/TitleCanvas")->ActiveSelf());
    EXPECT_TRUE(cut->Find("Stage/Banner")->ActiveSelf());
    EXPECT_EQ(MainCamera(), "CloseCamera");
    // The hero is the chosen character, bound to its track, its bag shown.
    auto* hero = cut->Find("Stage/Hero")->GetComponent<SpawnObjectForTimeline>();
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(hero->GetAnimator(), nullptr);
    EXPECT_EQ(hero->GetAnimator()->GetGameObject()->name, "Actor0(Clone)");
    EXPECT_EQ(hero->GetAnimator()->GetCurrentAnimatorStateInfo().name, "Run");
    ASSERT_NE(hero->GetItem(), nullptr);
    EXPECT_TRUE(hero->GetItem()->ActiveSelf());
    EXPECT_EQ(manager->currentLevel.Get(), nullptr);

    // The end hands over to the level: the cut-scene is hidden, the level and
    // the player exist and the objectives screen shows.
    ASSERT_TRUE(world.RunUntil([&] { return !director->IsPlaying(); }, 5.0));
    EXPECT_FLOAT_EQ(director->Time(), director->Duration());
    EXPECT_FALSE(cut->Find("Stage")->ActiveSelf());
    ASSERT_NE(manager->currentLevel.Get(), nullptr);
    ASSERT_NE(manager->currentPlayer.Get(), nullptr);
    GamePlayUIManager* ui = shared->gamePlayUIManager.Get();
    ASSERT_NE(ui, nullptr);
    EXPECT_TRUE(ui->GetActiveMenu("ObjectivesScreen"));
    EXPECT_NE(MainCamera().find("Camera"), std::string::npos);
    EXPECT_NE(MainCamera(), "WideCamera");
    EXPECT_NE(MainCamera(), "CloseCamera");

    // It is set up once: later frames change nothing.
    engine::Ref<LevelBasedParams> level = manager->currentLevel;
    world.RunFor(3.0);
    EXPECT_EQ(manager->currentLevel, level);
}

TEST_F(GameStartingCutSceneTest, AFreshInstallStartingAnotherLevelNeverSeesIt) {
    ASSERT_NO_FATAL_FAILURE(StartLevel(1));
    EXPECT_TRUE(GamePrefs::GetBool("StartingCutScene"));
    EXPECT_EQ(CutScene(), nullptr);
    EXPECT_NE(manager->currentLevel.Get(), nullptr);
}

namespace {

// What a player can see and what is saved, for comparing two ways through the
// cut-scene: every object of the scene and whether it is shown, the panels,
// the camera drawn, the level's flags and the saved progress.
std::string Snapshot(engine::World& world, SharedUI* shared) {
    std::ostringstream out;
    std::function<void(engine::GameObject*, const std::string&)> visit = [&](engine::GameObject* go,
                                                                             const std::string& at) {
        const std::string path = at + "/" + go->name;
        out << path << (go->ActiveSelf() ? " shown\n" : " hidden\n");
        for (size_t i = 0; i < go->GetTransform().ChildCount(); ++i)
            visit(go->GetTransform().GetChild(i)->GetGameObject(), path);
    };
    for (engine::GameObject* root : world.ActiveScene().RootObjects())
        visit(root, "");
    GamePlayUIManager* ui = shared->gamePlayUIManager.Get();
    for (const char* menu : {"ObjectivesScreen", "HUD", "Pause", "LevelComplete", "LevelFail"})
        out << menu << (ui && ui->GetActiveMenu(menu) ? " open\n" : " closed\n");
    out << "objective: " << (ui && ui->objectiveText ? ui->objectiveText->text : "<none>") << "\n";
    engine::Camera* camera = engine::Camera::Main();
    out << "camera: " << (camera ? camera->GetGameObject()->name : "<none>") << "\n";
    if (GamePlayManager* m = GamePlayManager::Instance.Get())
        out << "flags: " << m->gameStartFlag << m->gamePauseFlag << m->gameOverFlag << m->gameCompleteFlag
            << " level: " << (m->currentLevel ? m->currentLevel->GetName() : "<none>")
            << " player: " << (m->currentPlayer ? m->currentPlayer->GetName() : "<none>") << "\n";
    for (const char* key : {"StartingCutScene", "Tutorial", "currentLevel", "Coins"})
        out << key << " = " << engine::Prefs::GetInt(key, -7) << "\n";
    return out.str();
}

} // namespace

TEST_F(GameStartingCutSceneTest, ASkippedCutSceneLeavesTheSameStateAsAPlayedOne) {
    // Played in full, then everything settled.
    ASSERT_NO_FATAL_FAILURE(StartLevel(0));
    auto* director = CutScene()->GetComponent<engine::SequenceDirector>();
    ASSERT_TRUE(world.RunUntil([&] { return !director->IsPlaying(); }, 8.0));
    world.RunFor(6.0);
    const std::string played = Snapshot(world, shared);
    ASSERT_NE(played.find("ObjectivesScreen open"), std::string::npos) << played;

    // Once more from a fresh start, skipped a second in with the Skip button.
    GamePrefs::SetBool("StartingCutScene", false);
    ASSERT_NO_FATAL_FAILURE(StartLevel(0));
    engine::GameObject* hub = engine::GameObject::Create("SkipHost");
    auto* skip = hub->AddComponent<CutSceneSkip>();
    skip->skipButton = engine::GameObject::Create("SkipButton", hub);
    skip->skipButton->SetActive(false);
    director = CutScene()->GetComponent<engine::SequenceDirector>();
    world.RunFor(1.0);
    EXPECT_TRUE(director->IsPlaying());
    EXPECT_TRUE(skip->skipButton->ActiveSelf());
    EXPECT_EQ(manager->currentLevel.Get(), nullptr);
    skip->Skip();
    // The end signal came at once: the level is set up.
    EXPECT_FALSE(director->IsPlaying());
    EXPECT_NE(manager->currentLevel.Get(), nullptr);
    world.Step(1.0 / 60);
    EXPECT_FALSE(skip->skipButton->ActiveSelf());
    world.RunFor(6.0);
    engine::Destroy(hub);
    world.Step(1.0 / 60);
    EXPECT_EQ(Snapshot(world, shared), played);
}

TEST_F(GameStartingCutSceneTest, PausingDuringTheCutScenePausesIt) {
    ASSERT_NO_FATAL_FAILURE(StartLevel(0));
    auto* director = CutScene()->GetComponent<engine::SequenceDirector>();
    GamePlayUIManager* ui = shared->gamePlayUIManager.Get();
    ASSERT_NE(ui, nullptr);
    world.RunFor(1.0);
    EXPECT_TRUE(ui->CanPause());
    ui->PauseBtnClicked(); // the pause button, a controller's Start, the window going to the background
    EXPECT_TRUE(ui->GetActiveMenu("Pause"));
    EXPECT_TRUE(director->IsPaused());
    EXPECT_FALSE(CutSceneSkip::Playing()); // no Skip over the pause screen
    const float at = director->Time();
    world.RunFor(10.0);
    EXPECT_FLOAT_EQ(director->Time(), at);
    EXPECT_EQ(manager->currentLevel.Get(), nullptr);
    // The level's own flags are not touched: it has not started.
    EXPECT_FALSE(manager->gameStartFlag || manager->gamePauseFlag);

    ui->PauseScreenBtnClicked("Resume");
    EXPECT_FALSE(ui->GetActiveMenu("Pause"));
    EXPECT_FALSE(ui->GetActiveMenu("HUD"));
    EXPECT_TRUE(director->IsPlaying());
    world.RunFor(director->Duration() - at - 0.1);
    EXPECT_EQ(manager->currentLevel.Get(), nullptr);
    ASSERT_TRUE(world.RunUntil([&] { return !director->IsPlaying(); }, 1.0));
    EXPECT_NE(manager->currentLevel.Get(), nullptr);
    EXPECT_TRUE(world.RunUntil([&] { return ui->GetActiveMenu("ObjectivesScreen"); }, 3.0));
    EXPECT_FALSE(ui->CanPause()); // nothing plays on the objectives screen
}
