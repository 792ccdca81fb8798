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
#include "game/frontend/SharedUI.h"
#include "game/player/PlayerController.h"
#include "game/player/SpawnObjectForTimeline.h"

#include <gtest/gtest.h>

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
