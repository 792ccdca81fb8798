/*
 * Checks the coin payout: the amount shown as text, the coins sent out, the credit to the saved
 * balance and the bar's delayed count. The fixture builds a small canvas by hand and wires counter
 * and effect together; each test starts the effect, steps the world in fixed frames and reads back
 * positions, labels and balance. The effect object starts hidden, is shown when the effect starts
 * and hides itself when its text arrives, so its active flag serves as the end signal.
 */
#include "game/effects/MovableTextEffect.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/GameTypes.h"
#include "game/economy/CoinMove.h"
#include "game/economy/CurrencyCounter.h"
#include "game/effects/UiPosition.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace game;

namespace {

// A power of two, so frame times add up exactly and a second is exactly 64 steps.
constexpr double kDt = 1.0 / 64;
constexpr double kEps = 1e-4;

// A canvas with the coin bar top right, the effect, a parent for the coins
// and a coin template.
class MovableTextEffectTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Prefs::UseMemory();
        // Set before the counter wakes, because the bar's label has to start at 200: a later test
        // waits for it to change from that.
        engine::Prefs::SetInt("Coins", 200);
        RegisterGameTypes();
        canvas = engine::GameObject::Create("Canvas");
        canvas->AddComponent<engine::Canvas>();
        engine::RectTransform::Require(*canvas);

        bar = engine::GameObject::Create("CoinsBar", canvas);
        barRect = &engine::RectTransform::Require(*bar);
        barRect->anchoredPosition = {500.0f, 300.0f};
        barText = engine::GameObject::Create("Coins", bar)->AddComponent<engine::Text>();
        // Inactive while coinsText is assigned, so the counter first wakes with its label in
        // place.
        bar->SetActive(false);
        counter = bar->AddComponent<CurrencyCounter>();
        counter->coinsText = barText;
        bar->SetActive(true);

        coins = engine::GameObject::Create("Coins", canvas);
        engine::RectTransform::Require(*coins);

        engine::GameObject* coin = world.CreateTemplate("Coin");
        engine::RectTransform::Require(*coin);
        coin->AddComponent<CoinMove>()->directionFactor = 0;

        effectObject = engine::GameObject::Create("CoinsWon", canvas);
        engine::RectTransform::Require(*effectObject);
        text = effectObject->AddComponent<engine::Text>();
        effect = effectObject->AddComponent<MovableTextEffect>();
        effect->text = text;
        effect->finalTransform = barRect;
        effect->parent = &engine::RectTransform::Require(*coins);
        effect->movementCurve = AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
        effect->cashTemplate = engine::Prefab{"Prefabs/Coin", coin};
        counter->effect = effect;
        effectObject->SetActive(false);
    }

    int FlyingCoins() const { return int(coins->GetComponentsInChildren<CoinMove>().size()); }
    glm::vec3 TextPosition() const { return UiPosition::Get(*effectObject); }
    glm::vec3 BarPosition() const { return UiPosition::Get(*bar); }
    static double Now() { return engine::Time::GameTime(); }

    engine::World world;
    engine::GameObject* canvas = nullptr;
    engine::GameObject* bar = nullptr;
    engine::RectTransform* barRect = nullptr;
    engine::Text* barText = nullptr;
    CurrencyCounter* counter = nullptr;
    engine::GameObject* coins = nullptr;
    engine::GameObject* effectObject = nullptr;
    engine::Text* text = nullptr;
    MovableTextEffect* effect = nullptr;
};

// The amount as text, up to six coins, and the coins credited on the way.
TEST_F(MovableTextEffectTest, ShowsTheAmountSendsCoinsAndCreditsThem) {
    struct Case {
        int amount;
        const char* shown;
        int coins;
        int balance;
    };
    // The coin count is the size of the amount capped at six, so -4 sends four and -500 sends six.
    // The balance starts at 200 and stops at zero: 200 - 4 = 196, but 200 - 500 gives 0 rather
    // than -300.
    for (Case c : {Case{1000, "1000", 6, 1200}, Case{3, "3", 3, 203}, Case{0, "0", 0, 200},
                   Case{-4, "-4", 4, 196}, Case{-500, "-500", 6, 0}}) {
        SCOPED_TRACE(c.amount);
        // Without this reset the second case would start from the first one's 1200.
        engine::Prefs::SetInt("Coins", 200);
        effect->ShowCurrencyEffect({100.0f, 100.0f, 0.0f}, c.amount);
        EXPECT_EQ(text->text, c.shown);
        EXPECT_TRUE(effectObject->ActiveSelf());
        EXPECT_EQ(engine::Prefs::GetInt("Coins", -1), 200); // credited from the next frame
        world.Step(kDt);
        EXPECT_EQ(engine::Prefs::GetInt("Coins", -1), c.balance);
        int most = 0, created = 0, last = 0;
        world.RunUntil(
            [&] {
                int now = FlyingCoins();
                // Sums only the rises between frames. An arrival can't hide a departure: the six
                // leave within half a second and each flies for a whole one. Starting last at 0
                // also counts a coin made in the step above.
                created += std::max(0, now - last);
                last = now;
                most = std::max(most, now);
                return !effectObject->ActiveSelf();
            },
            3.0, kDt);
        EXPECT_EQ(created, c.coins);
        // The text hides about a second after the start, when the last coin, sent at about 0.5 s,
        // still has half a second to fly.
        world.RunFor(1.5, kDt);
        EXPECT_EQ(FlyingCoins(), 0); // every coin removed itself on arrival
        // The label needs about three seconds from the credit, one waiting and two counting; the
        // runs add up to more than four.
        world.RunFor(2.0, kDt);
        EXPECT_EQ(barText->text, std::to_string(c.balance));
    }
}

TEST_F(MovableTextEffectTest, CoinsLeaveOneTenthOfASecondApart) {
    constexpr double dt = 0.01; // a tenth of a second is ten of these frames
    effect->ShowCurrencyEffect({0.0f, 0.0f, 0.0f}, 1000);
    std::vector<double> leaves;
    int last = 0;
    world.RunUntil(
        [&] {
            int now = FlyingCoins();
            for (int i = last; i < now; ++i)
                leaves.push_back(Now());
            last = now;
            return leaves.size() == 6;
        },
        2.0, dt);
    ASSERT_EQ(leaves.size(), 6u);
    for (size_t i = 1; i < leaves.size(); ++i)
        EXPECT_NEAR(leaves[i] - leaves[i - 1], 0.1, 1e-6);
    EXPECT_NEAR(leaves.back() - leaves.front(), 0.5, 1e-6);
    // Each flies for a second: 0.75 s after the last left, the three last are still flying.
    world.RunFor(0.75, dt);
    // With the first departure as 0 the time is 0.5 + 0.75 = 1.25 s: the coins sent at 0, 0.1 and
    // 0.2 s have landed, and the next one lands at 1.3 s.
    EXPECT_EQ(FlyingCoins(), 3);
    world.RunFor(0.5, dt);
    EXPECT_EQ(FlyingCoins(), 0);
}

// The credited count waits one second, then counts for two.
TEST_F(MovableTextEffectTest, TheCounterStartsCountingOneSecondAfterTheCredit) {
    effect->ShowCurrencyEffect({0.0f, 0.0f, 0.0f}, 1000);
    world.Step(kDt);
    const double credited = Now();
    world.RunUntil([&] { return barText->text != "200"; }, 5.0, kDt);
    // The label changes only on a frame, hence one frame of tolerance.
    EXPECT_NEAR(Now() - credited, 1.0, kDt + 1e-9);
    world.RunFor(2.0, kDt);
    EXPECT_EQ(barText->text, "1200");
}

// The text flies for one second along the curve, then hides; it follows the
// target and the curve is clamped to the way between start and target.
TEST_F(MovableTextEffectTest, TextFliesToTheCounterAlongTheClampedCurve) {
    struct Case {
        const char* name;
        AnimationCurve curve;
    };
    for (const Case& c : {Case{"linear", AnimationCurve::Linear(0, 0, 1, 1)},
                          Case{"overshoots", AnimationCurve::Linear(0, -0.5f, 1, 1.5f)}}) {
        SCOPED_TRACE(c.name);
        effect->movementCurve = c.curve;
        const glm::vec3 start{100.0f, 100.0f, 0.0f};
        effect->ShowCurrencyEffect(start, 10);
        world.Step(kDt);
        const double begin = Now();
        EXPECT_NEAR(TextPosition().x,
                    start.x + (BarPosition().x - start.x) * std::clamp(c.curve.Evaluate(0.0f), 0.0f, 1.0f),
                    kEps);
        glm::vec3 last = TextPosition();
        world.RunUntil(
            [&] {
                glm::vec3 p = TextPosition();
                EXPECT_GE(p.x, start.x - kEps);
                EXPECT_LE(p.x, BarPosition().x + kEps);
                EXPECT_GE(p.x, last.x - kEps);
                last = p;
                return !effectObject->ActiveSelf();
            },
            3.0, kDt);
        EXPECT_NEAR(Now() - begin, 1.0, kDt + 1e-9);
        // Lets the coins land and the count finish before the next case reuses the objects.
        world.RunFor(3.0, kDt);
    }
}

TEST_F(MovableTextEffectTest, TextFollowsAMovingCounter) {
    effect->ShowCurrencyEffect({0.0f, 0.0f, 0.0f}, 10);
    world.RunFor(0.5, kDt);
    barRect->anchoredPosition = {-400.0f, -200.0f};
    // This makes 0.95 s in all, and the first frame only places the text, so it is about 0.94 of
    // the way. The start is the origin, so that is also 0.94 of the target's coordinates.
    world.RunFor(0.45, kDt);
    glm::vec3 p = TextPosition();
    glm::vec3 target = BarPosition();
    // Nearly there on the linear curve, on the way to where the bar is now.
    EXPECT_NEAR(p.x, target.x * 0.94f, 8.0f);
    EXPECT_NEAR(p.y, target.y * 0.94f, 8.0f);
}

TEST_F(MovableTextEffectTest, CurrencyRewardShowsAThousandFromTheBar) {
    counter->CurrencyReward();
    EXPECT_EQ(text->text, "1000");
    world.Step(kDt);
    EXPECT_EQ(engine::Prefs::GetInt("Coins", -1), 1200);
    // The start is the bar itself, so the text begins on its own target.
    glm::vec3 p = TextPosition();
    EXPECT_NEAR(p.x, BarPosition().x, kEps);
    EXPECT_NEAR(p.y, BarPosition().y, kEps);
}

} // namespace
