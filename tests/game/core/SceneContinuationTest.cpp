// A level going on in another scene of the shipped game, as the level script
// leaves one scene for the next.

#include "support/ShippedGameTest.h"

#include "engine/ui/Image.h"
#include "game/core/GamePlayManager.h"
#include "game/core/GamePrefs.h"
#include "game/effects/ImageFader.h"

#include <gtest/gtest.h>

using namespace game;

namespace {

class SceneContinuationTest : public testing_support::ShippedGameTest {};

} // namespace

TEST_F(SceneContinuationTest, TheNextSceneOpensWithOneFadeFromBlack) {
    WaitForScene("MainMenu");
    // Chapter 1 level 2 goes on from the corridor into the library.
    GamePrefs::SetCurrentMode(0);
    GamePrefs::SetCurrentLevel(1);
    GamePrefs::SetBool("StartingCutScene", true);
    GamePrefs::SetBool("SceneChangerTask", true);
    world.LoadScene("Library");
    WaitForScene("Library");
    world.Step(1.0 / 60);
    ASSERT_NE(ImageFader::Instance.Get(), nullptr);
    ASSERT_TRUE(GamePlayManager::Instance && GamePlayManager::Instance->IsGameReadyToPlay());

    float last = 1.0f;
    for (int frame = 0; frame < 4 * 60; ++frame) {
        world.Step(1.0 / 60);
        ImageFader* fader = ImageFader::Instance.Get();
        const float alpha = fader->GetGameObject()->ActiveInHierarchy() ? fader->img->color.a : 0.0f;
        ASSERT_LE(alpha, last + 1e-6f) << "the screen darkens again at frame " << frame;
        last = alpha;
    }
    EXPECT_EQ(last, 0.0f);
}
