// A level's own opening cut-scene (chapter 3 level 3 in the corridor): the
// Skip button ends it as its last shot would, and the level goes on to its
// objectives exactly as after the full opening.

#include "tests/game/core/ShippedLevelsFixture.h"

#include "engine/animation/SequenceDirector.h"
#include "engine/render/Camera.h"
#include "game/effects/CutSceneSkip.h"

#include <gtest/gtest.h>

using namespace game;

namespace {

// Runs on the shipped levels, not on written test content, so the timing and the end state come
// from the real opening.
class LevelCutSceneTest : public testing_support::ShippedLevelsFixture {
protected:
    // Chapter 3 level 3 started from the level list; returns its opening.
    engine::SequenceDirector* StartOpening() {
        // Both values count from zero: mode 2 and level 2 are chapter 3 level 3. They are saved
        // before the load, so the new scene finds them when it starts.
        GamePrefs::SetCurrentMode(2);
        GamePrefs::SetCurrentLevel(2);
        world.LoadScene(Catalogue(2, 2).levelSceneName);
        world.Step(1.0 / 60);
        world.Step(1.0 / 60);
        // Each link is tested for null, so a missing manager, level or opening comes back as
        // nullptr and fails the caller's ASSERT.
        GamePlayManager* manager = GamePlayManager::Instance.Get();
        LevelBasedParams* level = manager ? manager->currentLevel.Get() : nullptr;
        engine::GameObject* opening = level ? level->levelStartingCutScene.Get() : nullptr;
        return opening ? opening->GetComponent<engine::SequenceDirector>() : nullptr;
    }
    // Puts everything the two runs must agree on into one string, so a single comparison covers it
    // and a failure prints both states. Call it after StartOpening has found an opening, because
    // the level and its cut-scene are read without a check.
    std::string Seen() {
        GamePlayUIManager* ui = shared->gamePlayUIManager.Get();
        engine::Camera* camera = engine::Camera::Main();
        GamePlayManager* manager = GamePlayManager::Instance.Get();
        return std::string(ui && ui->GetActiveMenu("ObjectivesScreen") ? "objectives" : "no objectives") +
               ", camera " + (camera ? camera->GetGameObject()->name : "<none>") + ", player " +
               (manager->currentPlayer && manager->currentPlayer->GetGameObject()->ActiveSelf() ? "shown"
                                                                                                : "hidden") +
               ", opening " +
               (manager->currentLevel->levelStartingCutScene->ActiveSelf() ? "shown" : "hidden") +
               ", objective '" + ui->objectiveText->text + "'";
    }
};

} // namespace

TEST_F(LevelCutSceneTest, TheSkippedOpeningGoesOnAsThePlayedOne) {
    engine::SequenceDirector* opening = StartOpening();
    ASSERT_NE(opening, nullptr);
    EXPECT_TRUE(opening->IsPlaying());
    EXPECT_TRUE(opening->skippable);
    // The 14 characters are "no objectives" and its comma.
    EXPECT_EQ(Seen().substr(0, 14), "no objectives,");
    ASSERT_TRUE(world.RunUntil([&] { return !opening->IsPlaying(); }, 6.0));
    // Gives the steps after the last shot time to settle before the state is recorded.
    world.RunFor(5.0);
    const std::string played = Seen();
    // Pins down the reference itself; otherwise two runs that went wrong in the same way would
    // compare as equal.
    EXPECT_NE(played.find("objectives, camera PlayerCamera, player hidden, opening hidden"), std::string::npos)
        << played;

    opening = StartOpening();
    ASSERT_NE(opening, nullptr);
    // Created after the second load, so the skip component lives in the world where the new
    // opening plays.
    engine::GameObject* host = engine::GameObject::Create("SkipHost");
    auto* skip = host->AddComponent<CutSceneSkip>();
    // One second in, the opening must still be running, so Skip cuts it short. Playing has to turn
    // false in the same call, without a step.
    world.RunFor(1.0);
    EXPECT_TRUE(CutSceneSkip::Playing());
    skip->Skip();
    EXPECT_FALSE(CutSceneSkip::Playing());
    world.RunFor(5.0);
    EXPECT_EQ(Seen(), played);
}
