// The shipped game from the splash into a gameplay scene: the scene opens
// from black, and the level-complete screen credits its reward to the coin bar.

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

class ShippedEffectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Prefs::UseMemory();
        engine::Audio::Shutdown();
        RegisterGameTypes();
        engine::Resources::SetContentRoot(SCHOOLDAY_CONTENT_DIR);
        ASSERT_TRUE(engine::Resources::Install(world));
        world.LoadScene(0);
        world.Step(0.0);
    }
    void TearDown() override { Callbacks::AdType.reset(); }

    static std::string Scene() { return engine::SceneManager::GetActiveScene().Name(); }
    bool WaitForScene(const std::string& name) {
        return world.RunUntil([&] { return Scene() == name; }, 10.0, kFrame);
    }

    engine::World world;
};

TEST_F(ShippedEffectsTest, AGameplaySceneOpensFromBlackAndLevelCompleteCreditsOnce) {
    ASSERT_TRUE(WaitForScene("MainMenu"));
    world.Step(kFrame);
    CurrencyCounter* counter = CurrencyCounter::Instance;
    ASSERT_NE(counter, nullptr); // the shared coin bar, shown with the main menu
    EXPECT_EQ(counter->coinsText->text, std::to_string(GamePrefs::Coins()));
    const int before = GamePrefs::Coins();

    SharedUI* ui = SharedUI::Instance;
    ui->SetNextSceneIndex(std::string("ClassRoom"));
    ui->SwitchMenu("Loading");
    ASSERT_TRUE(WaitForScene("ClassRoom"));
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
