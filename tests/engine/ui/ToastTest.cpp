/*
 * Checks that a toast counts down in real time: with the time scale at zero it still runs out
 * after two seconds, and a new message restarts the count.
 */
#include "engine/ui/Toast.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(ToastTest, ShowsForTwoSecondsOfRealTimeEvenWhilePaused) {
    World world;
    LogCapture log;
    EXPECT_EQ(Toast::Current(), "");
    world.Step(0.5);
    Time::SetTimeScale(0.0f);
    Toast::Show("Rewarded Video Is Not Available");
    EXPECT_TRUE(log.Contains("Toast: Rewarded Video Is Not Available"));
    world.RunFor(1.9, 0.1);
    EXPECT_EQ(Toast::Current(), "Rewarded Video Is Not Available");
    EXPECT_NEAR(Toast::Remaining(), 0.1, 1e-6);
    world.RunFor(0.15, 0.05);
    EXPECT_EQ(Toast::Current(), "");
    EXPECT_EQ(Toast::Remaining(), 0.0);

    // A new message replaces the current one and starts its own two seconds.
    Toast::Show("first");
    // "first" has run 1.0 s here; "second" is still up 1.5 s later and gone after 2.1 s.
    world.RunFor(1.0, 0.1);
    Toast::Show("second");
    world.RunFor(1.5, 0.1);
    EXPECT_EQ(Toast::Current(), "second");
    world.RunFor(0.6, 0.1);
    EXPECT_EQ(Toast::Current(), "");
}
