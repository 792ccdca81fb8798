// The shipped game from the splash into a gameplay scene: the scene opens
// from black, and the level-complete screen credits its reward to the coin bar.

#include "support/ShippedGameTest.h"

#include "engine/audio/Audio.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/serialize/Resources.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Text.h"
#include "game/GameTypes.h"
#include "game/ads/Callbacks.h"
#include "game/core/GamePrefs.h"
#include "game/economy/CurrencyCounter.h"
#include "game/effects/ImageFader.h"
#include "game/frontend/SharedUI.h"

#include <gtest/gtest.h>

using namespace game;

namespace {

constexpr double kFrame = 1.0 / 60;

using ShippedEffectsTest = testing_support::ShippedGameTest;

TEST_F(ShippedEffectsTest, AGameplaySceneOpensFromBlackAndLevelCompleteCreditsOnce) {
    ASSERT_TRUE(ReachScene("MainMenu"));
    world.Step(kFrame);
    CurrencyCounter* counter = CurrencyCounter::Instance;
    ASSERT_NE(counter, nullptr); // the shared coin bar, shown with the main menu
    EXPECT_EQ(counter->coinsText->text, std::to_string(GamePrefs::Coins()));
    const int before = GamePrefs::Coins();

    SharedUI* ui = SharedUI::Instance;
    ui->SetNextSceneIndex(std::string("ClassRoom"));
    ui->SwitchMenu("Loading");
    ASSERT_TRUE(ReachScene("ClassRoom"));
    world.Step(kFrame);
    ImageFader* fader = ImageFader::Instance;
    ASSERT_NE(fader, nullptr);
    ASSERT_NE(fader->img.Get(), nullptr);
    EXPECT_GT(fader->img->color.a, 0.9f); // black at the start
    ASSERT_TRUE(world.RunUntil([&] { return !fader->GetGameObject()->ActiveSelf(); }, 3.0, kFrame));
    EXPECT_NEAR(fader->img->color.a, 0.0f, 1e-3f); // the last opacity not below 0

    ui->SwitchMenu("LevelComplete");
    ASSERT_TRUE(ui->GetActiveMenu("LevelComplete"));
    EXPECT_EQ(GamePrefs::Coins(), before + 1000);
    world.RunFor(3.0, kFrame);
    EXPECT_EQ(GamePrefs::Coins(), before + 1000); // once per showing
    ui->SwitchMenu("HUD");
    world.Step(kFrame);
    EXPECT_EQ(CurrencyCounter::Instance.Get(), counter);
    EXPECT_EQ(counter->coinsText->text, std::to_string(before + 1000));
}

} // namespace
