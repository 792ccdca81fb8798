/*
 * Checks that a timed removal destroys or deactivates its object after a delay measured in game
 * time. The delay runs while the component is enabled and its object active, and it starts over
 * when the component is enabled again. Each test steps the world in frames of 1/50 s and watches
 * the object through a Ref, which turns false once the object is destroyed.
 */
#include "engine/thirdperson/TimedRemoval.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/thirdperson/ThirdPersonTypes.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class TimedRemovalTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterThirdPersonTypes(); }
    static constexpr double kFrame = 1.0 / 50;
    World world;
};

} // namespace

TEST_F(TimedRemovalTest, RemovesItsObjectAfterItsGameTimeNotBefore) {
    struct Case {
        float timeScale;
        TimedRemoval::Mode mode;
        // Real time is the 1.5 s delay divided by the time scale: at 0.5 it takes 1.5 / 0.5 = 3.0
        // s.
        double realSeconds; // until the removal
    };
    for (const Case& c :
         {Case{1.0f, TimedRemoval::Mode::Destroy, 1.5}, Case{0.5f, TimedRemoval::Mode::Destroy, 3.0},
          Case{1.0f, TimedRemoval::Mode::Deactivate, 1.5}}) {
        Time::SetTimeScale(c.timeScale);
        GameObject* go = GameObject::Create("Cup");
        go->SetActive(false);
        auto* removal = go->AddComponent<TimedRemoval>();
        removal->mode = c.mode;
        removal->seconds = 1.5f;
        go->SetActive(true); // the delay counts from here
        Ref<GameObject> ref(go);
        // Stops 0.1 s short, where the object must still be there. The second run adds one frame
        // of slack, so rounding in the summed frame times cannot miss the moment.
        world.RunFor(c.realSeconds - 0.1, kFrame);
        ASSERT_TRUE(ref) << "scale " << c.timeScale;
        EXPECT_TRUE(go->ActiveSelf()) << "scale " << c.timeScale;
        world.RunFor(0.1 + kFrame, kFrame);
        if (c.mode == TimedRemoval::Mode::Destroy) {
            EXPECT_FALSE(ref) << "scale " << c.timeScale;
        } else {
            // Deactivating keeps the object alive, so the test destroys it itself.
            ASSERT_TRUE(ref);
            EXPECT_FALSE(go->ActiveSelf());
            Destroy(go);
        }
    }
}

TEST_F(TimedRemovalTest, CountsOnlyWhileEnabled) {
    GameObject* go = GameObject::Create("Cup");
    auto* removal = go->AddComponent<TimedRemoval>();
    removal->SetEnabled(false); // as a pick-up leaves it until it is taken
    Ref<GameObject> ref(go);
    world.RunFor(3.0, kFrame);
    ASSERT_TRUE(ref);

    removal->SetEnabled(true);
    world.RunFor(0.5, kFrame);
    removal->SetEnabled(false); // called off
    world.RunFor(2.0, kFrame);
    ASSERT_TRUE(ref);

    removal->SetEnabled(true); // a fresh full delay
    // The earlier 0.5 s does not carry over, or 0.5 + 0.9 = 1.4 s would have removed it by now.
    // This test keeps the default delay, which must end between 0.9 and 1.1 s.
    world.RunFor(0.9, kFrame);
    ASSERT_TRUE(ref);
    world.RunFor(0.2, kFrame);
    EXPECT_FALSE(ref);

    // Time scale 0 pauses it.
    GameObject* other = GameObject::Create("Plate");
    other->AddComponent<TimedRemoval>();
    Ref<GameObject> otherRef(other);
    Time::SetTimeScale(0.0f);
    world.RunFor(5.0, kFrame);
    EXPECT_TRUE(otherRef);
}
