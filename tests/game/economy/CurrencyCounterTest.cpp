/*
 * Checks the split between the saved balance, which changes within the call, and the shown number,
 * which a tween counts towards it over two seconds. Each test builds a small bar with a text, a
 * counter and a probe, changes the balance, and steps the world in fixed frames while comparing
 * store, text and completion messages. Prefs and the time scale are shared state outside the bar,
 * so the fixture starts each test with a memory store, and the test that stops time sets the scale
 * back.
 */
#include "game/economy/CurrencyCounter.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/serialize/Reflect.h"
#include "engine/storage/Prefs.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"
#include "game/GameTypes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

using namespace game;

namespace {

constexpr double kDt = 1.0 / 64;
constexpr double kEps = 1e-6;

// Counts the completion messages the counter's object receives.
class CountDoneProbe : public engine::Behaviour {
public:
    int done = 0;
    void OnMovementTweenCompleted() { ++done; }
    // The method is registered under the name of the message, which is how a message sent by name
    // finds it. The string must stay in step with the counter.
    static void Reflect(engine::TypeBuilder<CountDoneProbe>& t) {
        t.Method("OnMovementTweenCompleted", &CountDoneProbe::OnMovementTweenCompleted);
    }
};

class CurrencyCounterTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Prefs::UseMemory();
        RegisterGameTypes();
        // The probe belongs to the tests, so RegisterGameTypes does not cover it.
        engine::RegisterComponent<CountDoneProbe, engine::Behaviour>("CountDoneProbe");
    }

    // The bar, created with a saved balance.
    CurrencyCounter* MakeCounter(int saved) {
        // The balance has to be saved before the bar is activated at the end, since that is when
        // the counter reads it.
        engine::Prefs::SetInt("Coins", saved);
        bar = engine::GameObject::Create("CoinsBar");
        text = engine::GameObject::Create("Coins", bar)->AddComponent<engine::Text>();
        probe = bar->AddComponent<CountDoneProbe>();
        // The counter is added while the bar is inactive, so that it first becomes active with
        // coinsText already assigned.
        bar->SetActive(false);
        counter = bar->AddComponent<CurrencyCounter>();
        counter->coinsText = text;
        bar->SetActive(true);
        return counter;
    }

    // The default of -1 tells a missing key from a balance of 0.
    static int Saved() { return engine::Prefs::GetInt("Coins", -1); }
    int Shown() const { return std::stoi(text->text); }
    static double Now() { return engine::Time::GameTime(); }
    // Returns the game time of the frame on which the condition first held, or -1 on timeout,
    // which then fails the caller's comparison with the expected time.
    double TimeWhen(const std::function<bool()>& condition, double timeout = 10.0) {
        return world.RunUntil(condition, timeout, kDt) ? Now() : -1.0;
    }

    engine::World world;
    engine::GameObject* bar = nullptr;
    engine::Text* text = nullptr;
    CountDoneProbe* probe = nullptr;
    CurrencyCounter* counter = nullptr;
};

TEST_F(CurrencyCounterTest, ShowsTheSavedBalanceAndIsTheInstance) {
    MakeCounter(750);
    EXPECT_EQ(CurrencyCounter::Instance.Get(), counter);
    EXPECT_EQ(text->text, "750");
    EXPECT_EQ(counter->DisplayedNumber(), 750);
}

// The new balance is in the store before a single frame runs, and it is never negative.
TEST_F(CurrencyCounterTest, SavesAtOnceAndNeverBelowZero) {
    constexpr int kMax = std::numeric_limits<int32_t>::max();
    struct Case {
        int saved, amount, expected;
    };
    // The cases cover both ends of the range. 500 - 800 stops at 0 instead of -300, and kMax - 5 +
    // 100 does not fit in 32 bits, so it stops at kMax instead of wrapping to a negative balance.
    for (Case c : {Case{500, 1000, 1500}, Case{500, -200, 300}, Case{500, -800, 0}, Case{0, -1, 0},
                   Case{0, 0, 0}, Case{kMax - 5, 100, kMax}}) {
        SCOPED_TRACE(testing::Message() << c.saved << " + " << c.amount);
        MakeCounter(c.saved);
        counter->UpdateCurrency(c.amount);
        EXPECT_EQ(Saved(), c.expected);
        EXPECT_EQ(text->text, std::to_string(c.saved)); // the count has not begun
        // Two frames beyond the two seconds leave room for the frames on which the count starts
        // and ends.
        world.RunFor(2.0 + 2 * kDt, kDt);
        EXPECT_EQ(text->text, std::to_string(c.expected));
        EXPECT_EQ(counter->DisplayedNumber(), c.expected);
        EXPECT_EQ(probe->done, 1);
        // The old bar is destroyed and a frame is run before the next case makes its own, so that
        // no earlier counter or tween carries over.
        engine::Destroy(bar);
        world.Step(kDt);
    }
}

// The count lasts exactly 2 s after its delay, eases out, and ends with the message.
TEST_F(CurrencyCounterTest, CountsToTheBalanceOverTwoSecondsAfterTheDelay) {
    for (float delay : {0.0f, 1.0f, 0.5f}) {
        SCOPED_TRACE(delay);
        MakeCounter(1000);
        const double start = Now();
        // Without a delay the call leaves the argument out, which covers the default value too.
        if (delay > 0.0f)
            counter->UpdateCurrency(1000, delay);
        else
            counter->UpdateCurrency(1000);
        int last = Shown();
        double moves = TimeWhen([&] { return Shown() != 1000; });
        EXPECT_GE(moves - start, delay);
        EXPECT_LE(moves - start, delay + 2 * kDt + kEps);
        // Quadratic ease-out: three quarters of the way at half time.
        world.RunUntil([&] { return Now() - start >= delay + 1.0 - kEps; }, 5.0, kDt);
        // The eased share at half time is 1 - (1 - 0.5)^2 = 0.75, so 1000 + 0.75 * 1000 = 1750.
        // The number moves by about 8 a frame at that point, so a tolerance of 20 allows for
        // roughly two frames.
        EXPECT_NEAR(Shown(), 1750, 20);
        EXPECT_EQ(probe->done, 0);
        // The condition also checks on each frame that the number never drops on its way up.
        double ends = TimeWhen([&] {
            EXPECT_GE(Shown(), last);
            last = Shown();
            return Shown() == 2000;
        });
        EXPECT_NEAR(ends - start, delay + 2.0, kEps);
        EXPECT_EQ(probe->done, 1); // in the same frame
        // One more second shows that nothing writes the text or sends the message again after the
        // end.
        world.RunFor(1.0, kDt);
        EXPECT_EQ(text->text, "2000");
        EXPECT_EQ(probe->done, 1);
        engine::Destroy(bar);
        world.Step(kDt);
    }
}

TEST_F(CurrencyCounterTest, ADebitPastTheBalanceCountsDownToZero) {
    MakeCounter(300);
    // 300 - 500 is cut off at 0, and the count runs towards that saved 0, not towards -200.
    counter->UpdateCurrency(-500);
    EXPECT_EQ(Saved(), 0);
    int last = Shown();
    world.RunUntil(
        [&] {
            EXPECT_LE(Shown(), last);
            last = Shown();
            return probe->done > 0;
        },
        3.0, kDt);
    EXPECT_EQ(text->text, "0");
}

TEST_F(CurrencyCounterTest, ACreditOfZeroStillRunsATwoSecondCount) {
    MakeCounter(40);
    const double start = Now();
    // From 40 to 40 nothing visible changes, but the completion message must still come after the
    // full two seconds, so code waiting for it is not left hanging.
    counter->UpdateCurrency(0);
    double done = TimeWhen([&] { return probe->done > 0; });
    EXPECT_NEAR(done - start, 2.0, kDt + kEps);
    EXPECT_EQ(text->text, "40");
}

// Hiding the bar ends the count; showing it shows the saved balance at once.
TEST_F(CurrencyCounterTest, HidingTheBarDuringACountShowsTheBalanceWhenShown) {
    MakeCounter(100);
    counter->UpdateCurrency(900);
    // A quarter of the way through, the eased share is 1 - 0.75^2 = 0.4375, so the text stands
    // near 494 when the bar is hidden.
    world.RunFor(0.5, kDt);
    EXPECT_LT(Shown(), 1000);
    bar->SetActive(false);
    world.RunFor(0.5, kDt);
    bar->SetActive(true);
    EXPECT_EQ(text->text, "1000");
    EXPECT_EQ(engine::Tween::Count(bar), 0);
    world.RunFor(3.0, kDt);
    EXPECT_EQ(text->text, "1000");
    EXPECT_EQ(probe->done, 0); // the count was removed, not completed
}

TEST_F(CurrencyCounterTest, QuickCreditsEachCountFromTheBalanceOfTheirCall) {
    MakeCounter(0);
    counter->UpdateCurrency(100);
    world.Step(kDt);
    // The first count runs to 100 and the second to 300, both writing the same text. The second
    // began a frame later, so it writes last and 300 remains. Each of them sends its own message.
    counter->UpdateCurrency(200);
    EXPECT_EQ(Saved(), 300);
    EXPECT_EQ(engine::Tween::Count(bar), 2);
    world.RunFor(2.0 + 2 * kDt, kDt);
    EXPECT_EQ(text->text, "300");
    EXPECT_EQ(probe->done, 2);
}

TEST_F(CurrencyCounterTest, DeductionDebitsAtOnceWithoutACountAndStopsAtZero) {
    MakeCounter(500);
    // Unlike UpdateCurrency with a negative amount, this changes store and text within the call
    // and starts no tween, so no frame is stepped here.
    counter->CurrencyDeduction(200);
    EXPECT_EQ(Saved(), 300);
    EXPECT_EQ(text->text, "300");
    EXPECT_EQ(engine::Tween::Count(bar), 0);
    counter->CurrencyDeduction(1000);
    EXPECT_EQ(Saved(), 0);
    EXPECT_EQ(text->text, "0");
}

TEST_F(CurrencyCounterTest, CountPausesWhileTimeScaleIsZero) {
    MakeCounter(0);
    counter->UpdateCurrency(1000);
    world.RunFor(1.0, kDt);
    int shown = Shown();
    engine::Time::SetTimeScale(0.0f);
    // Frames still run for five seconds, but game time stands still, and the tween with it.
    world.RunFor(5.0, kDt);
    EXPECT_EQ(Shown(), shown);
    EXPECT_EQ(Saved(), 1000); // the balance itself never waits
    engine::Time::SetTimeScale(1.0f);
    // One second of the count was used up before the pause, so one more second and two frames
    // finish it.
    world.RunFor(1.0 + 2 * kDt, kDt);
    EXPECT_EQ(text->text, "1000");
}

} // namespace
