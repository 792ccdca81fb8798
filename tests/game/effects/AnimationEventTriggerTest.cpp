/*
 * Checks the two jobs of the loading panel's trigger: calling the listeners stored at an index,
 * and switching scenes two seconds after it is asked. The world gets a build order and a loader
 * that puts a fresh panel into each scene, while SharedUI carries the index of the next scene
 * across loads. Each switch is therefore traced from the index in SharedUI, through the delay, to
 * the scene that becomes active.
 */
#include "game/effects/AnimationEventTrigger.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/storage/Prefs.h"
#include "game/GameTypes.h"
#include "game/frontend/SharedUI.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace game;

namespace {

constexpr double kDt = 1.0 / 64;
constexpr double kEps = 1e-6;

class AnimationEventTriggerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Prefs::UseMemory();
        RegisterGameTypes();
        // The position in this list is the scene index used by the tests: MySplash is 0, MainMenu
        // is 1 and SchoolExterior is 7.
        world.SetBuildOrder({"MySplash", "MainMenu", "ClassRoom", "DanceFloor", "Library", "SchoolCorridor",
                             "Cafeteria", "SchoolExterior"});
        world.SetSceneLoader([this](engine::Scene& scene) {
            // The loading panel lives in every scene here; SharedUI survives.
            engine::GameObject::Create("Loading")->AddComponent<AnimationEventTrigger>();
            loaded = scene.BuildIndex();
        });
    }

    void OpenScene(int index) {
        world.LoadScene(index);
        // The load is carried out by the next step, so the scene is not compared before it.
        world.Step(kDt);
        ASSERT_EQ(engine::SceneManager::GetActiveScene().BuildIndex(), index);
    }
    // Looks the panel up afresh in the active scene, because a load replaces it and an old pointer
    // must not be kept.
    static AnimationEventTrigger* LoadingPanel() {
        return engine::SceneManager::GetActiveScene().Find("Loading")->GetComponent<AnimationEventTrigger>();
    }
    static double Now() { return engine::Time::GameTime(); }

    engine::World world;
    int loaded = -1;
};

TEST_F(AnimationEventTriggerTest, InvokesTheEventAtTheIndex) {
    OpenScene(1);
    AnimationEventTrigger* trigger = LoadingPanel();
    int a = 0, b = 0;
    trigger->animationEvents.resize(2);
    trigger->animationEvents[0].AddListener([&] { ++a; });
    trigger->animationEvents[1].AddListener([&] { ++b; });
    trigger->InvokeAnimationEvent(1);
    trigger->InvokeAnimationEvent(1);
    trigger->InvokeAnimationEvent(0);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    engine::LogCapture log;
    // Both 2, one past the end, and -1 are logged and call nothing.
    trigger->InvokeAnimationEvent(2);
    trigger->InvokeAnimationEvent(-1);
    EXPECT_EQ(log.Count("has no animation event"), 2);
    // Not guarded: a failing handler reaches the caller.
    trigger->animationEvents[0].AddListener([] { throw std::runtime_error("x"); });
    EXPECT_THROW(trigger->InvokeAnimationEvent(0), std::runtime_error);
}

// From the splash scene the loading panel always opens the menu scene;
// elsewhere it opens the scene SharedUI holds. Two seconds after the event.
TEST_F(AnimationEventTriggerTest, SwitchSceneLoadsTheNextSceneAfterTwoSeconds) {
    struct Case {
        int from;
        int preset; // -1: none set
        int expected;
    };
    // Leaving scene 0 leads to 1 even with 5 preset, while the other scenes keep the preset. With
    // none given, the test itself sets 1.
    for (Case c : {Case{0, -1, 1}, Case{0, 5, 1}, Case{1, 3, 3}, Case{4, -1, 1}, Case{2, 7, 7}}) {
        SCOPED_TRACE(testing::Message() << "from " << c.from << " preset " << c.preset);
        OpenScene(c.from);
        if (!SharedUI::Instance)
            engine::GameObject::Create("SharedUI")->AddComponent<SharedUI>();
        SharedUI::Instance->SetNextSceneIndex(c.preset >= 0 ? c.preset : 1);
        const double start = Now();
        LoadingPanel()->SwitchScene();
        // The target is settled within the call; only the load waits.
        EXPECT_EQ(SharedUI::Instance->GetNextSceneIndex(), c.expected);
        // Stops about a frame short of two seconds to show that the old scene is still active
        // until then.
        world.RunUntil([&] { return Now() - start >= 2.0 - kDt - kEps; }, 3.0, kDt);
        EXPECT_EQ(engine::SceneManager::GetActiveScene().BuildIndex(), c.from);
        // The loader records the index while the load is still under way, so the pending flag is
        // checked as well. Start and target differ in each case, so the index recorded by
        // OpenScene cannot satisfy this early.
        ASSERT_TRUE(
            world.RunUntil([&] { return loaded == c.expected && !world.IsSceneLoadPending(); }, 1.0, kDt));
        EXPECT_NEAR(Now() - start, 2.0, kDt + kEps);
        EXPECT_EQ(engine::SceneManager::GetActiveScene().BuildIndex(), c.expected);
        loaded = -1;
    }
}

TEST_F(AnimationEventTriggerTest, SwitchSceneWithoutSharedUIIsLogged) {
    OpenScene(0);
    engine::LogCapture log;
    LoadingPanel()->SwitchScene();
    // Three seconds go past the usual delay, so a load that had been scheduled despite the error
    // would show up here.
    world.RunFor(3.0, kDt);
    EXPECT_TRUE(log.ContainsError("no SharedUI"));
    EXPECT_EQ(engine::SceneManager::GetActiveScene().BuildIndex(), 0);
}

} // namespace
