/*
 * Tests a follower that walks along waypoints with a character controller, on real ground and in
 * simulated time. The fixture supplies what it needs to run: a model template with an animator, a
 * two-state animation controller, and a path object whose children are the points. A test lays the
 * ground and waypoints first and then creates the follower, which sets up its model and controller
 * references by the first frame. Progress is read from its position, animation state, velocity and
 * the count of onWaypointsEnds calls.
 */
#include "game/player/FollowAI.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/storage/Prefs.h"
#include "game/GameTypes.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

using namespace game;

namespace {

// A ground box with its top at y = 0 and a follower standing on it with a
// character controller, walking a path of waypoints.
class FollowAITest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterGameTypes(); }
    void SetUp() override {
        engine::Prefs::UseMemory();
        using P = engine::AnimatorParameterType;
        controller->parameters = {{"Idle", P::Trigger}, {"Run", P::Trigger}};
        controller->states.resize(2);
        controller->states[0].name = "Idle";
        controller->states[1].name = "Run";
        // Each state is entered from any state by the trigger of the same name, so setting "Run"
        // leads to the Run state from wherever the animator is.
        for (const char* state : {"Idle", "Run"}) {
            engine::AnimatorController::Transition t;
            t.from = engine::AnimatorController::kAnyState;
            t.to = state;
            t.conditions = {{state}};
            // A trigger for the state already playing does not start that state over.
            t.canTransitionToSelf = false;
            controller->transitions.push_back(t);
        }
        model = world.CreateTemplate("Model");
        model->AddComponent<engine::Animator>();
        path = engine::GameObject::Create("Path");
    }

    // The ground spans x from minX to maxX.
    void Ground(float minX, float maxX) {
        engine::GameObject* ground = engine::GameObject::Create("Ground");
        ground->GetTransform().SetPosition({(minX + maxX) / 2, -0.5f, 0});
        ground->AddComponent<engine::BoxCollider>()->size = {maxX - minX, 1, 20};
    }

    engine::GameObject* Waypoint(glm::vec3 p) {
        engine::GameObject* point = engine::GameObject::Create("Point", path);
        point->GetTransform().SetPosition(p);
        return point;
    }

    // The batch holds back waking until the path, model and animation controller are assigned and
    // the listener is in place, so no report can be missed.
    FollowAI* Follower(glm::vec3 at) {
        world.BeginBatch();
        engine::GameObject* go = engine::GameObject::Create("Follower");
        go->GetTransform().SetPosition(at);
        go->AddComponent<engine::CharacterController>();
        follower = go->AddComponent<FollowAI>();
        follower->followingType = FollowingType::Waypoints;
        follower->waypoints = path;
        follower->modelTemplate = {"", model};
        follower->runtimeAnimator = {"", controller};
        follower->onWaypointsEnds.AddListener([this] { ++ends; });
        world.EndBatch();
        return follower;
    }

    float DistanceTo(engine::GameObject* point) const {
        return glm::distance(follower->GetGameObject()->GetTransform().Position(),
                             point->GetTransform().Position());
    }

    engine::World world;
    engine::GameObject* model = nullptr;
    engine::GameObject* path = nullptr;
    std::shared_ptr<engine::AnimatorController> controller = std::make_shared<engine::AnimatorController>();
    FollowAI* follower = nullptr;
    int ends = 0;
};

} // namespace

TEST_F(FollowAITest, ReachingTheOnlyWaypointReportsOnceAndAPushedFollowerWalksBack) {
    Ground(-20, 20);
    engine::GameObject* point = Waypoint({5, 0, 0});
    Follower({0, 0, 0});
    world.Step(1.0 / 60);
    ASSERT_NE(follower->_animator.Get(), nullptr);
    EXPECT_EQ(follower->_animator->GetGameObject()->Parent(), follower->GetGameObject()) << "the model";
    EXPECT_EQ(follower->_animator->controller.asset, controller);

    world.RunFor(0.2);
    EXPECT_TRUE(follower->_animator->GetCurrentAnimatorStateInfo().IsName("Run"));
    ASSERT_TRUE(world.RunUntil([&] { return ends > 0; }, 5.0));
    // The follower stops within closeDistance of the point, not on it; the small margin allows for
    // rounding.
    EXPECT_LE(DistanceTo(point), follower->closeDistance + 1e-4f);
    // The point lies along +x, so a forward x near 1 means the follower has turned to face it.
    EXPECT_GT(follower->GetGameObject()->GetTransform().Forward().x, 0.9f) << "turned toward the point";
    world.RunFor(1.0);
    // A whole second more at the goal, to show that the report comes on arrival and not on every
    // frame spent there.
    EXPECT_EQ(ends, 1) << "idles there without reporting again";
    EXPECT_TRUE(follower->_animator->GetCurrentAnimatorStateInfo().IsName("Idle"));

    // Pushed away, it walks back and stays quiet.
    follower->GetGameObject()->GetTransform().SetPosition({1, 0, 0});
    world.Step(1.0 / 60);
    // It was put 4 units away. One frame later it is still far off, so it has to walk back and
    // does not jump.
    EXPECT_GT(DistanceTo(point), 2.0f);
    ASSERT_TRUE(world.RunUntil([&] { return DistanceTo(point) <= follower->closeDistance; }, 5.0));
    world.RunFor(0.5);
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(follower->_waypointsEndFlag);
}

TEST_F(FollowAITest, OffALedgeItKeepsItsHorizontalSpeedAndFallsByGravityEachFrame) {
    Ground(-20, 1); // a ledge at x = 1
    // Far beyond the ledge, so the follower is still heading for it when the ground ends.
    Waypoint({30, 0, 0});
    Follower({0, 0, 0});
    follower->gravityForce = 0.5f;
    world.Step(1.0 / 60);
    engine::CharacterController* controller = follower->_characterController.Get();
    ASSERT_NE(controller, nullptr);
    int airborne = 0;
    for (int i = 0; i < 90; ++i) {
        // Read before the step, because the step moves the controller and may change the answer.
        const bool grounded = controller->IsGrounded(); // as the frame's step sees it
        const glm::vec3 before = follower->_velocity;
        world.Step(1.0 / 60);
        const glm::vec3 after = follower->_velocity;
        if (grounded) {
            EXPECT_NEAR(glm::length(glm::vec3(after.x, 0, after.z)), follower->moveSpeed, 1e-3f) << i;
            // On the ground the downward speed is set afresh each frame and does not build up, so
            // a fall starts from -0.5 however long the walk was.
            EXPECT_FLOAT_EQ(after.y, -follower->gravityForce) << i;
            continue;
        }
        if (before.x == 0.0f)
            continue; // settling onto the ground before the first step
        ++airborne;
        EXPECT_FLOAT_EQ(after.x, before.x) << i;
        EXPECT_FLOAT_EQ(after.z, before.z) << i;
        // The full force is subtracted once per frame, not scaled by frame time: from -0.5 at the
        // edge to -1.0, -1.5 and so on.
        EXPECT_FLOAT_EQ(after.y, before.y - follower->gravityForce) << i;
    }
    // Makes sure the airborne checks really ran; without a fall the loop would pass without
    // testing them.
    EXPECT_GT(airborne, 10);
    EXPECT_LT(follower->GetGameObject()->GetTransform().Position().y, -1.0f) << "it fell";
}
