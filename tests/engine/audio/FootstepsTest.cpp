/*
 * Moves an object by hand, frame by frame, and checks how many footsteps its component counts for
 * each kind of movement.
 */
#include "engine/audio/Footsteps.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(FootstepsTest, AStepEveryStrideOfGroundWalkedAndNoneStandingJumpingOrTeleported) {
    World world;
    GameObject* walker = GameObject::Create("Walker");
    walker->AddComponent<AudioSource>()->playOnAwake = false;
    auto* steps = walker->AddComponent<Footsteps>();
    // One frame before any movement lets the component start first.
    world.Step(1.0 / 60);
    auto walk = [&](glm::vec3 perFrame, int frames) {
        for (int i = 0; i < frames; ++i) {
            walker->GetTransform().Translate(perFrame);
            world.Step(1.0 / 60);
        }
    };
    walk({0.05f, 0.0f, 0.0f}, 60); // 3 m at 3 m/s
    EXPECT_EQ(steps->StepsTaken(), 4);
    walk({0.0f, 0.0f, 0.0f}, 30);
    walk({0.0f, 0.2f, 0.0f}, 30); // straight up: no ground covered
    EXPECT_EQ(steps->StepsTaken(), 4);
    // 0.005 m a frame is 0.3 m/s.
    walk({0.005f, 0.0f, 0.0f}, 60); // slower than a walk
    EXPECT_EQ(steps->StepsTaken(), 4);
    walk({5.0f, 0.0f, 0.0f}, 1); // a teleport
    EXPECT_EQ(steps->StepsTaken(), 4);
    // The same 3 m along another axis adds four again, with nothing carried over from the
    // teleport.
    walk({0.0f, 0.0f, -0.05f}, 60);
    EXPECT_EQ(steps->StepsTaken(), 8);
}
