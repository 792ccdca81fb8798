/*
 * Checks tweens that drive a callback with an eased value each frame and then report completion.
 * The fixture's Count starts a tween from 0 to 100 that logs its values in steps and its two kinds
 * of completion, callback and named message, in calls. The tests advance the world by fixed frames
 * and compare both logs, through delays, pauses, removal, destruction and copying. Both logs
 * belong to the fixture, so tweens started through Count in one test add to the same lists.
 */
#include "engine/tween/Tween.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/serialize/Instantiate.h"
#include "engine/serialize/Reflect.h"
#include "engine/tween/TweenTypes.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Receives the completion message by name.
struct TweenReceiver : Behaviour {
    // Null until SetUp points it at the fixture's list; a receiver without a list ignores the
    // message.
    std::vector<std::string>* calls = nullptr;
    void Completed() {
        if (calls)
            calls->push_back("message");
    }
    static void Reflect(TypeBuilder<TweenReceiver>& t) {
        // Messages find the method by this string, not by its C++ name, so it must match the one
        // given to OnCompleteMessage in Count.
        t.Method("OnMovementTweenCompleted", &TweenReceiver::Completed);
    }
};

// Starts a tween from Update in its first frame.
struct TweenStarter : Behaviour {
    // Must be set before the first frame, because the tween's callback uses it without a null
    // check.
    std::vector<float>* steps = nullptr;
    bool started = false;
    void Update() override {
        if (!started)
            Tween::Value(GetGameObject(), 0, 10, 1.0f, [this](float v) { steps->push_back(v); });
        started = true;
    }
};

class TweenTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        RegisterTweenTypes();
        RegisterComponent<TweenReceiver, Behaviour>("TweenReceiver");
    }
    void SetUp() override {
        counter = GameObject::Create("Counter");
        counter->AddComponent<TweenReceiver>()->calls = &calls;
    }
    TweenHandle Count(GameObject* target, float seconds = 2.0f) {
        return Tween::Value(target, 0, 100, seconds, [this](float v) { steps.push_back(v); })
            .OnComplete([this] { calls.push_back("callback"); })
            .OnCompleteMessage("OnMovementTweenCompleted");
    }

    World world;
    GameObject* counter = nullptr;
    std::vector<float> steps;
    std::vector<std::string> calls;
};

TEST_F(TweenTest, EasesOutQuadraticallyAndCompletesOnceWithCallbackThenMessage) {
    TweenHandle handle = Count(counter);
    EXPECT_TRUE(handle.IsRunning());
    EXPECT_EQ(Tween::Count(counter), 1);
    // Easing out is 100 * (1 - (1 - u)^2) with u = time / 2 s. At 0.5 s, u = 0.25 gives 100 * (1 -
    // 0.5625) = 43.75.
    const std::pair<double, float> checks[] = {{0.5, 43.75f}, {1.0, 75.0f}, {1.5, 93.75f}};
    for (auto [seconds, value] : checks) {
        world.RunFor(0.5, 0.1);
        ASSERT_FALSE(steps.empty());
        EXPECT_NEAR(steps.back(), value, 1e-3) << seconds;
        EXPECT_TRUE(calls.empty());
    }
    world.RunFor(0.4, 0.1);
    EXPECT_TRUE(calls.empty()); // 1.9 s
    world.Step(0.1);
    EXPECT_EQ(steps.size(), 20u); // one step a frame
    // An exact comparison: the last step delivers the end value itself, whatever rounding twenty
    // frames of 0.1 s have gathered.
    EXPECT_EQ(steps.back(), 100.0f);
    EXPECT_EQ(calls, (std::vector<std::string>{"callback", "message"}));
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_EQ(Tween::Count(counter), 0);
    // A finished tween neither steps nor reports again.
    world.RunFor(1.0, 0.1);
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_EQ(steps.size(), 20u);
}

TEST_F(TweenTest, StartedInAFrameItStepsFromTheNextAndDelayWaitsFirst) {
    std::vector<float> fromUpdate;
    auto* starter = GameObject::Create("Starter")->AddComponent<TweenStarter>();
    starter->steps = &fromUpdate;
    world.Step(0.25); // started in this frame: no step yet
    EXPECT_TRUE(fromUpdate.empty());
    world.Step(0.25);
    ASSERT_EQ(fromUpdate.size(), 1u);
    // The one step stands at u = 0.25, so the frame that started the tween added no time to it: 10
    // * (1 - 0.5625) = 4.375.
    EXPECT_NEAR(fromUpdate[0], 10 * (1 - 0.75 * 0.75), 1e-4);

    Count(counter).Delay(1.0f);
    world.RunFor(0.9, 0.1);
    EXPECT_TRUE(steps.empty());
    world.Step(0.1);
    EXPECT_EQ(steps, std::vector<float>{0.0f}); // the delay is over: u = 0
    // The delay is not part of the length: one second after it ends, u is 0.5 and the value 75.
    world.RunFor(1.0, 0.1);
    EXPECT_NEAR(steps.back(), 75.0f, 1e-3);
    world.RunFor(1.0, 0.1);
    EXPECT_EQ(calls.size(), 2u);

    // No length: the end value in the next frame.
    steps.clear();
    Count(counter, 0.0f);
    world.Step(0.1);
    EXPECT_EQ(steps, std::vector<float>{100.0f});
}

TEST_F(TweenTest, RemoveAllEndsEveryTweenOfTheObjectOnly) {
    GameObject* other = GameObject::Create("Other");
    std::vector<float> otherSteps;
    Count(counter);
    Count(counter, 3.0f);
    Tween::Value(other, 5, 6, 1.0f, [&](float v) { otherSteps.push_back(v); });
    world.RunFor(0.5, 0.1);
    // Both tweens on the counter have logged here, so any later growth of steps would mean one of
    // them survived.
    size_t stepped = steps.size();
    Tween::RemoveAll(counter);
    EXPECT_EQ(Tween::Count(counter), 0);
    EXPECT_EQ(Tween::Count(other), 1);
    world.RunFor(3.0, 0.1);
    EXPECT_EQ(steps.size(), stepped);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(otherSteps.back(), 6.0f);
    world.Step(0.1);
    // Running tweens sit on their object as TweenAnimation components; removal must take these
    // away too, not just bring the count to 0.
    std::vector<TweenAnimation*> left;
    counter->GetComponents(left);
    EXPECT_TRUE(left.empty());
}

TEST_F(TweenTest, PausedByTimeScaleZeroAndByAnInactiveObject) {
    Count(counter);
    world.RunFor(1.0, 0.1);
    float at = steps.back();
    Time::SetTimeScale(0.0f);
    world.RunFor(5.0, 0.1);
    EXPECT_EQ(steps.back(), at);
    EXPECT_TRUE(calls.empty());
    Time::SetTimeScale(1.0f);
    counter->SetActive(false);
    world.RunFor(5.0, 0.1);
    EXPECT_EQ(steps.back(), at);
    counter->SetActive(true);
    // Ten seconds of pauses cost nothing: 1.0 s before them and 0.9 s after make 1.9 s, one frame
    // short of completion.
    world.RunFor(0.9, 0.1);
    EXPECT_TRUE(calls.empty());
    world.Step(0.1);
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(TweenTest, DroppedWithItsObject) {
    Count(counter);
    world.RunFor(0.5, 0.1);
    size_t stepped = steps.size();
    Destroy(counter);
    world.RunFor(3.0, 0.1);
    // Destroying the object ends its tween without a last step, callback or message.
    EXPECT_EQ(steps.size(), stepped);
    EXPECT_TRUE(calls.empty());

    // An object destroyed by its own tween's step.
    GameObject* doomed = GameObject::Create("Doomed");
    int doomedSteps = 0;
    bool completed = false;
    // The step destroys the object that carries the running tween. No second step may follow, and
    // since the tween is cut short, OnComplete stays silent.
    Tween::Value(doomed, 0, 1, 1.0f, [&](float) {
        ++doomedSteps;
        Destroy(doomed);
    }).OnComplete([&] { completed = true; });
    world.RunFor(2.0, 0.1);
    EXPECT_EQ(doomedSteps, 1);
    EXPECT_FALSE(completed);
}

TEST_F(TweenTest, ChainsFromCompletionAndCopiesDoNotRun) {
    // Completion starts a new tween on the same object while the old one is ending. This first
    // tween logs nothing, so steps and calls show the chained one alone.
    Tween::Value(counter, 0, 1, 0.2f, [](float) {}).OnComplete([this] { Count(counter, 1.0f); });
    world.RunFor(0.2, 0.1);
    EXPECT_EQ(Tween::Count(counter), 1);
    EXPECT_TRUE(steps.empty()); // the chained tween steps from the next frame
    world.RunFor(0.5, 0.1);

    // A copy of the object carries no running tween.
    GameObject* copy = Instantiate(counter);
    ASSERT_TRUE(copy);
    EXPECT_EQ(Tween::Count(copy), 0);
    size_t stepped = steps.size();
    world.Step(0.1);
    // Exactly one more step: a copy that also ran the tween would have logged a second value in
    // the same frame.
    EXPECT_EQ(steps.size(), stepped + 1);
    world.RunFor(1.0, 0.1);
    EXPECT_EQ(calls.size(), 2u); // the original's only

    LogCapture log;
    // A null target gives a handle that is not running and logs an error, so callers can use the
    // result without checking first.
    EXPECT_FALSE(Tween::Value(nullptr, 0, 1, 1, [](float) {}).IsRunning());
    EXPECT_TRUE(log.ContainsError("no live object"));
}

} // namespace
