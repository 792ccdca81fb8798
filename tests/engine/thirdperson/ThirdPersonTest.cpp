/*
 * Puts a player and a following camera in a small world and checks where both end up. The fixture
 * links them in both directions: the controller reads stick input relative to the camera, and the
 * camera takes the player's transform as its target. The controller test calls Move with its own
 * time step and runs no world frames, while the camera test advances the world in frames of 1/16 s
 * to move the camera and its blends.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/thirdperson/ThirdPersonCamera.h"
#include "engine/thirdperson/ThirdPersonController.h"
#include "engine/thirdperson/ThirdPersonTypes.h"

#include <cmath>
#include <glm/geometric.hpp>
#include <gtest/gtest.h>

using namespace engine;

namespace {

class ThirdPersonTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterThirdPersonTypes(); }
    void SetUp() override {
        player = GameObject::Create("Player");
        controller = player->AddComponent<ThirdPersonController>();
        GameObject* cam = GameObject::Create("Camera");
        cam->SetActive(false); // wakes once its states are set
        camera = cam->AddComponent<ThirdPersonCamera>();
        // The camera gets the address of the player's transform, so later moves of the player are
        // seen without setting the target again.
        camera->target = &player->GetTransform();
        camera->states = {
            {"Default", {0.5f, 0, 0}, 3.0f, 1.5f, 60.0f, 0.0f, 10.0f},
            {"Selfie", {0, 0, 0}, 1.2f, 1.6f, 40.0f, 180.0f, 0.0f},
        };
        camera->blendTime = 0.5f;
        cam->SetActive(true);
        controller->camera = camera;
    }
    // Heading in degrees from the forward vector: 0 along +Z, 90 along +X, -90 along -X.
    static float Yaw(const Transform& t) {
        glm::vec3 f = t.Forward();
        return glm::degrees(std::atan2(f.x, f.z));
    }
    // Where the camera stands for a state, orbit yaw 0 and the player at the origin.
    static glm::vec3 Expected(const ThirdPersonCamera::State& s) {
        glm::quat view = Transform::FromEuler({s.pitch, s.yaw, 0});
        // The offset turns with the state's yaw but not with its pitch, so pitching swings the
        // camera around the pivot without moving the pivot.
        glm::vec3 pivot =
            glm::vec3(0, s.height, 0) + glm::angleAxis(glm::radians(s.yaw), glm::vec3(0, 1, 0)) * s.offset;
        return pivot - view * glm::vec3(0, 0, 1) * s.distance;
    }

    World world;
    LogCapture log;
    GameObject* player = nullptr;
    ThirdPersonController* controller = nullptr;
    ThirdPersonCamera* camera = nullptr;
};

} // namespace

TEST_F(ThirdPersonTest, ControllerMovesRelativeToTheCameraAndHonoursItsFlags) {
    struct Case {
        bool stopMoving, lockRotation;
        bool moves, turns;
    };
    for (const Case& c : {Case{false, false, true, true}, Case{true, false, false, true},
                          Case{false, true, true, false}, Case{true, true, false, false}}) {
        Transform& t = player->GetTransform();
        // The cases share one player, so each starts from the origin facing +Z; otherwise the
        // distance and turn of the case before would add up.
        t.SetPosition({0, 0, 0});
        t.SetRotation({1, 0, 0, 0});
        controller->stopMoving = c.stopMoving;
        controller->lockRotation = c.lockRotation;
        camera->SetOrbit(90.0f, 0.0f); // the camera looks along +X
        for (int i = 0; i < 10; ++i)
            controller->Move({0, 1}, false, 0.1f); // stick forward for a second
        std::string what =
            "stopMoving " + std::to_string(c.stopMoving) + " lockRotation " + std::to_string(c.lockRotation);
        if (c.moves) {
            EXPECT_NEAR(t.Position().x, controller->runSpeed, 1e-4f) << what;
            EXPECT_NEAR(t.Position().z, 0.0f, 1e-4f) << what;
        } else {
            EXPECT_EQ(t.Position(), glm::vec3(0.0f)) << what;
            EXPECT_FALSE(controller->IsMoving()) << what;
        }
        // The turning cases also need the default rotationSpeed to finish a quarter turn within
        // the second.
        EXPECT_NEAR(Yaw(t), c.turns ? 90.0f : 0.0f, 1e-3f) << what;
    }

    // Sprinting, a stick pushed past its rim, and the turn rate.
    controller->stopMoving = controller->lockRotation = false;
    camera->SetOrbit(0.0f, 0.0f);
    Transform& t = player->GetTransform();
    t.SetPosition({0, 0, 0});
    t.SetRotation({1, 0, 0, 0});
    controller->rotationSpeed = 90.0f;
    // The stick's length of 3 counts as 1, so half a second covers half of sprintSpeed. Left is a
    // heading of -90, but 90 degrees per second for 0.5 s gets only to -45.
    controller->Move({-3, 0}, true, 0.5f);
    EXPECT_NEAR(t.Position().x, -controller->sprintSpeed * 0.5f, 1e-4f);
    EXPECT_NEAR(Yaw(t), -45.0f, 1e-3f);
    EXPECT_NEAR(glm::length(controller->Velocity()), controller->sprintSpeed, 1e-4f);
}

TEST_F(ThirdPersonTest, CameraStateBlendReachesTheTargetAfterTheBlendTime) {
    // The first frame puts the camera in place; the position check below depends on it.
    world.Step(1.0 / 16);
    const ThirdPersonCamera::State def = camera->states[0], selfie = camera->states[1];
    EXPECT_EQ(camera->CurrentStateName(), "Default");
    EXPECT_LT(glm::length(camera->GetTransform().Position() - Expected(def)), 1e-4f);

    camera->SetState("Selfie");
    EXPECT_FLOAT_EQ(camera->CurrentBlend(), 0.0f);
    // Four frames of 1/16 s are half of the 0.5 s blendTime, so the blend is 0.5. Sixteenths are
    // exact in binary, so the sum has no rounding error.
    world.RunFor(0.25, 1.0 / 16);
    EXPECT_FLOAT_EQ(camera->CurrentBlend(), 0.5f);
    EXPECT_GT(camera->FieldOfView(), selfie.fieldOfView);
    EXPECT_LT(camera->FieldOfView(), def.fieldOfView);
    world.RunFor(0.25, 1.0 / 16);
    EXPECT_FLOAT_EQ(camera->CurrentBlend(), 1.0f);
    EXPECT_FLOAT_EQ(camera->FieldOfView(), selfie.fieldOfView);
    EXPECT_FLOAT_EQ(camera->CurrentPose().distance, selfie.distance);
    EXPECT_LT(glm::length(camera->GetTransform().Position() - Expected(selfie)), 1e-4f);
    // In front of the player, looking back at it; the stick's forward is unchanged.
    EXPECT_GT(camera->GetTransform().Position().z, 1.0f);
    // The Selfie state's own yaw of 180 is left out of InputYaw; otherwise pushing forward would
    // send the player the other way.
    EXPECT_FLOAT_EQ(controller->InputYaw(), 0.0f);

    // lockCamera holds it still: no follow, no turning, no blend.
    glm::vec3 held = camera->GetTransform().Position();
    camera->lockCamera = true;
    // The new state is accepted under the lock and its blend starts at 0, but a full second, twice
    // the blendTime, does not advance it.
    camera->SetState("Default");
    player->GetTransform().SetPosition({4, 0, 0});
    camera->Rotate({45, 0});
    world.RunFor(1.0, 1.0 / 16);
    EXPECT_EQ(camera->GetTransform().Position(), held);
    EXPECT_FLOAT_EQ(camera->CurrentBlend(), 0.0f);
    EXPECT_FLOAT_EQ(camera->OrbitYaw(), 0.0f);
    camera->lockCamera = false;
    // Once unlocked, the pending blend needs its whole 0.5 s. The camera then stands at the
    // Default place shifted by the player's 4 units, with no trace of the 45 degree Rotate.
    world.RunFor(0.5, 1.0 / 16);
    EXPECT_LT(glm::length(camera->GetTransform().Position() - Expected(def) - glm::vec3(4, 0, 0)), 1e-4f);

    // An unknown name logs an error and leaves the current state as it was.
    camera->SetState("Sideways");
    EXPECT_TRUE(log.ContainsError("ThirdPersonCamera: 'Camera' has no camera state 'Sideways'"));
    EXPECT_EQ(camera->CurrentStateName(), "Default");
}
