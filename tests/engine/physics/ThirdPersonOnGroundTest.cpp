#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/thirdperson/ThirdPersonController.h"

#include <gtest/gtest.h>

using namespace engine;

// A third-person character with a character controller keeps to the ground,
// is stopped by walls and falls off ledges; without one it just translates.
TEST(ThirdPersonOnGround, WalksOnTheGroundAndFallsOffItsEdge) {
    World world;
    GameObject* ground = GameObject::Create("Ground");
    ground->GetTransform().SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->size = {20, 1, 4}; // ends at z = 2
    GameObject* player = GameObject::Create("Player");
    player->GetTransform().SetPosition({0, 0.3f, 0});
    auto* cc = player->AddComponent<CharacterController>();
    auto* tpc = player->AddComponent<ThirdPersonController>();
    tpc->readInput = false;
    const float dt = 1.0f / 60.0f;
    // Idle: it settles on the ground.
    for (int i = 0; i < 60; ++i) {
        tpc->Move({0, 0}, false, dt);
        world.Step(dt);
    }
    EXPECT_TRUE(cc->IsGrounded());
    EXPECT_NEAR(player->GetTransform().Position().y, cc->skinWidth, 0.01f);
    // Forward at 3 m/s for half a second: on the ground all the way.
    for (int i = 0; i < 30; ++i) {
        tpc->Move({0, 1}, false, dt);
        world.Step(dt);
        EXPECT_TRUE(cc->IsGrounded());
    }
    EXPECT_NEAR(player->GetTransform().Position().z, 1.5f, 0.01f);
    // On past the edge: it drops.
    for (int i = 0; i < 60; ++i) {
        tpc->Move({0, 1}, false, dt);
        world.Step(dt);
    }
    EXPECT_FALSE(cc->IsGrounded());
    EXPECT_LT(player->GetTransform().Position().y, -1.0f);
}

TEST(ThirdPersonOnGround, WithoutAControllerItTranslates) {
    World world;
    GameObject* player = GameObject::Create("Player");
    auto* tpc = player->AddComponent<ThirdPersonController>();
    tpc->readInput = false;
    for (int i = 0; i < 10; ++i)
        tpc->Move({1, 0}, false, 0.1f);
    EXPECT_NEAR(player->GetTransform().Position().x, 3.0f, 1e-4f);
    EXPECT_EQ(player->GetTransform().Position().y, 0.0f);
}
