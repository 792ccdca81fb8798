/*
 * Loads the coin bar and the screen fader from the content folder and plays them under a canvas in
 * a stepped world. The fixture puts 250 coins into an in-memory store before a bar exists, because
 * the counter shows the saved balance as soon as it is instantiated. The tests then follow a
 * reward along its path: the text of the effect, the coins in flight, the stored balance and at
 * last the number on the bar.
 */
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/serialize/Instantiate.h"
#include "engine/serialize/Resources.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/GameTypes.h"
#include "game/core/LevelBasedParams.h"
#include "game/economy/CoinMove.h"
#include "game/economy/CurrencyCounter.h"
#include "game/effects/ImageFader.h"
#include "game/effects/MovableTextEffect.h"

#include <gtest/gtest.h>

using namespace game;

namespace {

constexpr double kDt = 1.0 / 64;

// The shipped coin bar, placed on a canvas as a scene places it.
class CoinsBarPrefabTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Prefs::UseMemory();
        engine::Prefs::SetInt("Coins", 250);
        RegisterGameTypes();
        engine::Resources::SetContentRoot(SCHOOLDAY_CONTENT_DIR);
        canvas = engine::GameObject::Create("Canvas");
        canvas->AddComponent<engine::Canvas>();
        engine::RectTransform::Require(*canvas);
    }

    engine::World world;
    engine::GameObject* canvas = nullptr;
};

TEST_F(CoinsBarPrefabTest, TheRewardFliesCoinsToTheBarAndCountsUp) {
    engine::Prefab prefab = engine::Resources::LoadPrefab("Prefabs/UI/CoinsBar");
    ASSERT_TRUE(prefab);
    engine::GameObject* bar = engine::Instantiate(prefab.Get(), canvas);
    auto* counter = bar->GetComponent<CurrencyCounter>();
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(CurrencyCounter::Instance.Get(), counter);
    // No frame has run yet: instantiating the prefab is enough to set the instance and show the
    // saved 250.
    EXPECT_EQ(counter->coinsText->text, "250");
    ASSERT_NE(counter->effect.Get(), nullptr);
    engine::GameObject* flying = bar->Find("FlyingCoins");
    ASSERT_NE(flying, nullptr);

    counter->CurrencyReward();
    EXPECT_EQ(counter->effect->text->text, "1000");
    int most = 0;
    // The condition returns false on each frame, so the run lasts its full second and serves as a
    // per-frame probe. The peak is kept because coins leave the container again, and a single
    // count at the end could miss them.
    world.RunUntil(
        [&] {
            most = std::max(most, int(flying->GetComponentsInChildren<CoinMove>().size()));
            return false;
        },
        1.0, kDt);
    EXPECT_EQ(most, 6);
    // 250 + 1000 is in the store by now; the text is compared later, once the count has had time
    // to finish.
    EXPECT_EQ(engine::Prefs::GetInt("Coins", -1), 1250);
    world.RunFor(2.5, kDt);
    EXPECT_FALSE(counter->effect->GetGameObject()->ActiveSelf());
    EXPECT_TRUE(flying->GetComponentsInChildren<CoinMove>().empty());
    EXPECT_EQ(counter->coinsText->text, "1250");
}

TEST_F(CoinsBarPrefabTest, ALevelRewardFliesThroughTheBarOrIsCreditedWhileItIsHidden) {
    engine::Prefab prefab = engine::Resources::LoadPrefab("Prefabs/UI/CoinsBar");
    ASSERT_TRUE(prefab);
    engine::GameObject* bar = engine::Instantiate(prefab.Get(), canvas);
    auto* counter = bar->GetComponent<CurrencyCounter>();
    auto* level = engine::GameObject::Create("Level")->AddComponent<LevelBasedParams>();

    level->CurrencyReward();
    EXPECT_TRUE(counter->effect->GetGameObject()->ActiveSelf());
    EXPECT_EQ(counter->effect->text->text, "1000");
    // With the bar visible the credit travels through the effect, so the store is read after half
    // a second and not straight after the call.
    world.RunFor(0.5, kDt);
    EXPECT_EQ(engine::Prefs::GetInt("Coins", -1), 1250);
    world.RunFor(3.0, kDt);
    EXPECT_EQ(counter->coinsText->text, "1250");

    bar->SetActive(false);
    // With the bar hidden no effect plays and no frame is needed: 1250 + 1000 is in the store when
    // the call returns.
    level->CurrencyReward();
    EXPECT_EQ(engine::Prefs::GetInt("Coins", -1), 2250);
    EXPECT_FALSE(counter->effect->GetGameObject()->ActiveSelf());
    // Showing the bar again brings the text up to the saved balance without a count.
    bar->SetActive(true);
    EXPECT_EQ(counter->coinsText->text, "2250");
}

TEST_F(CoinsBarPrefabTest, TheScreenFaderOpensTheSceneFromBlack) {
    engine::Prefab prefab = engine::Resources::LoadPrefab("Prefabs/UI/ScreenFader");
    ASSERT_TRUE(prefab);
    engine::GameObject* fader = engine::Instantiate(prefab.Get(), canvas);
    ASSERT_EQ(ImageFader::Instance.Get(), fader->GetComponent<ImageFader>());
    // After one frame the image must still be fully opaque; the 2.5 s that follow cover both the
    // fade and the wait before the fader goes inactive.
    world.Step(kDt);
    EXPECT_EQ(ImageFader::Instance->img->color.a, 1.0f);
    world.RunFor(2.5, kDt);
    EXPECT_FALSE(fader->ActiveSelf());
}

} // namespace
