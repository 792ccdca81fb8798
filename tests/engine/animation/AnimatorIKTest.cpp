/*
 * Checks how the animator's IK pass bends a small skeleton built in code: a spine, a head and two
 * arms. SetUp puts the Animator and a probe component on the body; a test writes goals and weights
 * into the probe, runs frames and compares the bones' world positions or rotations with the
 * expected ones. The probe hands its fields to the animator inside the IK callback, so a changed
 * field shows only after the next frame. Many expected values follow from the arm's geometry: two
 * bones of 0.3 each, so the hand reaches at most 0.6 from the shoulder.
 */
#include "AnimationFixture.h"

#include "engine/animation/AnimatorIKHandler.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtx/quaternion.hpp>

using namespace animtest;

namespace {

// Sets the goals it holds during each IK pass.
struct IKProbe : Behaviour, AnimatorIKHandler {
    // The callback uses this without a null check, so it must be set before the first frame; SetUp
    // does so right after adding the probe.
    Animator* animator = nullptr;
    // One entry per callback, in call order, so a test can check both how often the handler ran
    // and for which layer.
    std::vector<int> layers;
    glm::vec3 goal{0.0f}, hint{0.0f}, lookAt{0.0f};
    float weight = 0.0f, hintWeight = 0.0f, lookWeight = 0.0f;
    void OnAnimatorIK(int layer) override {
        layers.push_back(layer);
        // Goals and weights are all written on every call, zeros included, so a weight that a test
        // lowers to 0 really reaches the animator.
        animator->SetIKPosition(AvatarIKGoal::LeftHand, goal);
        animator->SetIKPositionWeight(AvatarIKGoal::LeftHand, weight);
        animator->SetIKHintPosition(AvatarIKHint::LeftElbow, hint);
        animator->SetIKHintPositionWeight(AvatarIKHint::LeftElbow, hintWeight);
        animator->SetLookAtPosition(lookAt);
        animator->SetLookAtWeight(lookWeight);
    }
};

// A body whose left arm reaches out along +X: shoulder (0.2, 1.4, 0),
// elbow (0.5, 1.4, 0), hand (0.8, 1.4, 0); the head faces +Z.
class AnimatorIKTest : public AnimationFixture {
protected:
    void SetUp() override {
        AnimationFixture::SetUp();
        body = GameObject::Create("Body");
        GameObject* spine = GameObject::Create("Spine", body);
        // No object here is rotated, so local offsets simply add up: spine height 1 plus the upper
        // arm's 0.4 gives the shoulder's 1.4.
        spine->GetTransform().SetLocalPosition({0, 1, 0});
        GameObject::Create("Head", spine)->GetTransform().SetLocalPosition({0, 0.6f, 0});
        shoulder = Limb("LeftUpperArm", spine, {0.2f, 0.4f, 0});
        elbow = Limb("LeftForeArm", shoulder, {0.3f, 0, 0});
        hand = Limb("LeftHand", elbow, {0.3f, 0, 0});
        // Limb returns the object it creates, so the calls nest: the inner one makes the upper
        // arm, the outer one hangs the forearm on it. The right arm mirrors the left along -X.
        GameObject* right =
            Limb("RightForeArm", Limb("RightUpperArm", spine, {-0.2f, 0.4f, 0}), {-0.3f, 0, 0});
        Limb("RightHand", right, {-0.3f, 0, 0});
        animator = body->AddComponent<Animator>();
        // The only state has no clip, so no animation turns the bones and any movement comes from
        // the IK pass.
        animator->SetController(
            Controller(R"({"type": "AnimatorController", "states": [{"name": "Idle"}]})"));
        probe = body->AddComponent<IKProbe>();
        probe->animator = animator;
    }
    static GameObject* Limb(const char* name, GameObject* parent, glm::vec3 at) {
        GameObject* go = GameObject::Create(name, parent);
        go->GetTransform().SetLocalPosition(at);
        return go;
    }
    static glm::vec3 At(GameObject* go) { return go->GetTransform().Position(); }
    static void ExpectNear(glm::vec3 got, glm::vec3 want, const std::string& what) {
        EXPECT_LT(glm::length(got - want), 1e-3f)
            << what << ": got (" << got.x << ", " << got.y << ", " << got.z << ")";
    }

    GameObject* body = nullptr;
    GameObject *shoulder = nullptr, *elbow = nullptr, *hand = nullptr;
    Animator* animator = nullptr;
    IKProbe* probe = nullptr;
};

} // namespace

TEST_F(AnimatorIKTest, BonesAreTheNearestDescendantsOfTheirName) {
    EXPECT_EQ(animator->GetBoneTransform(HumanBodyBones::Spine), &body->Find("Spine")->GetTransform());
    EXPECT_EQ(animator->GetBoneTransform(HumanBodyBones::Head), &body->Find("Spine/Head")->GetTransform());
    EXPECT_EQ(animator->GetBoneTransform(HumanBodyBones::LeftHand), &hand->GetTransform());
    GameObject* rightHand = body->Find("Spine/RightUpperArm/RightForeArm/RightHand");
    // A held item's part of the same name lies deeper and does not win.
    Limb("RightHand", Limb("Cup", hand, {}), {});
    // Both hands now match the name; the cup's copy hangs below the left hand, several levels
    // further from the body than the real one.
    EXPECT_EQ(animator->GetBoneTransform(HumanBodyBones::RightHand), &rightHand->GetTransform());
    EXPECT_EQ(animator->GetBoneTransform(HumanBodyBones::LeftFoot), nullptr);

    // A renamed bone is looked up again.
    body->Find("Spine/Head")->name = "Neck";
    // The object still exists under its new name, so a result remembered from the earlier lookup
    // would wrongly return it here.
    EXPECT_EQ(animator->GetBoneTransform(HumanBodyBones::Head), nullptr);
    GameObject* head = Limb("Head", body->Find("Spine/Neck"), {});
    EXPECT_EQ(animator->GetBoneTransform(HumanBodyBones::Head), &head->GetTransform());
}

TEST_F(AnimatorIKTest, HandlerIsCalledEachPassAndTheWeightedGoalMovesTheHand) {
    const glm::vec3 rest{0.8f, 1.4f, 0}, goal{0.6f, 1.1f, 0.3f};
    probe->goal = goal;
    // At weight 0.5 the hand belongs halfway, at (0.7, 1.25, 0.15). The full goal is about 0.583
    // from the shoulder, just within the arm's 0.6, so each weight has an exact solution.
    for (float w : {0.0f, 0.5f, 1.0f}) {
        probe->weight = w;
        probe->layers.clear();
        for (int frame = 0; frame < 4; ++frame) { // no drift from pass to pass
            Frames(1);
            std::string what = "weight " + std::to_string(w) + " frame " + std::to_string(frame);
            ExpectNear(At(hand), glm::mix(rest, goal, w), what);
            // Solving may only rotate the bones: both keep their length of 0.3 while the hand
            // moves.
            EXPECT_NEAR(glm::length(At(elbow) - At(shoulder)), 0.3f, 1e-4f) << what;
            EXPECT_NEAR(glm::length(At(hand) - At(elbow)), 0.3f, 1e-4f) << what;
        }
        EXPECT_EQ(probe->layers, (std::vector<int>{0, 0, 0, 0}));
    }
    // Out of reach: the arm points at the goal as far as it goes.
    probe->goal = {0.2f, 0.4f, 0};
    // The goal lies 1.0 straight below the shoulder and the weight is still 1 from the loop, so
    // the hand stops at 1.4 - 0.6 = 0.8.
    Frames(1);
    ExpectNear(At(hand), {0.2f, 0.8f, 0}, "stretched");

    // Weight 0 again: the unsolved pose comes back.
    probe->weight = 0.0f;
    Frames(1);
    ExpectNear(At(hand), rest, "released");
    ExpectNear(At(elbow), {0.5f, 1.4f, 0}, "released elbow");

    // Disabled handlers and a switched-off IK pass are not called.
    probe->layers.clear();
    probe->SetEnabled(false);
    Frames(1);
    probe->SetEnabled(true);
    // The probe is enabled again by now, so this frame tests the animator's own switch alone; the
    // check below covers both frames.
    animator->ikPass = false;
    Frames(1);
    EXPECT_TRUE(probe->layers.empty());
}

TEST_F(AnimatorIKTest, HintBendsTheElbowAndLookAtTurnsTheHead) {
    // Shoulder, elbow and hand form an equilateral triangle of side 0.3, which puts the elbow
    // about 0.26 off the line from shoulder to hand.
    probe->goal = {0.5f, 1.4f, 0}; // half the arm's reach: the elbow must bend
    probe->weight = 1.0f;
    probe->hintWeight = 1.0f;
    for (float side : {-1.0f, 1.0f}) {
        probe->hint = {0.35f, 1.4f, side};
        Frames(1);
        ExpectNear(At(hand), probe->goal, "bent");
        // Multiplying by the side makes the bend positive for both hints, so one limit, a little
        // under 0.26, serves both directions.
        EXPECT_GT(At(elbow).z * side, 0.2f) << "hint side " << side;
    }

    Transform& head = body->Find("Spine/Head")->GetTransform();
    // The point is level with the head, so the full turn from +Z is exactly 90 degrees to the
    // side, without any pitch.
    probe->lookAt = head.Position() + glm::vec3(5, 0, 0);
    for (auto [w, degrees] : {std::pair{1.0f, 90.0f}, std::pair{0.5f, 45.0f}}) {
        probe->lookWeight = w;
        Frames(1);
        // Rounding can push the dot product slightly past 1, where acos gives NaN; the clamp
        // prevents that.
        float turned =
            glm::degrees(std::acos(std::clamp(glm::dot(head.Forward(), glm::vec3(0, 0, 1)), -1.0f, 1.0f)));
        EXPECT_NEAR(turned, degrees, 0.1f) << "look weight " << w;
        // The angle has no sign, so this checks that the head turned towards +X; at 45 degrees the
        // component is about 0.71.
        EXPECT_GT(head.Forward().x, 0.5f);
    }
}

TEST_F(AnimatorIKTest, RotationGoalTurnsTheHandAndMissingBonesAreLoggedOnce) {
    struct RightHandProbe : Behaviour, AnimatorIKHandler {
        Animator* animator = nullptr;
        glm::quat goal = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
        void OnAnimatorIK(int) override {
            animator->SetIKRotation(AvatarIKGoal::RightHand, goal);
            animator->SetIKRotationWeight(AvatarIKGoal::RightHand, 1.0f);
            // The skeleton has no left foot, so this weight asks for a goal that cannot be solved,
            // in each pass.
            animator->SetIKPositionWeight(AvatarIKGoal::LeftFoot, 1.0f);
        }
    };
    probe->SetEnabled(false);
    auto* right = body->AddComponent<RightHandProbe>();
    right->animator = animator;
    Frames(3);
    Transform* rightHand = animator->GetBoneTransform(HumanBodyBones::RightHand);
    // A quaternion and its negative are the same rotation, hence the absolute value. The limit
    // allows an error of about 1.6 degrees.
    EXPECT_GT(std::abs(glm::dot(rightHand->Rotation(), right->goal)), 0.9999f);
    EXPECT_EQ(log.Count("needs a 'LeftFoot' bone under two parent bones"), 1);
}

TEST_F(AnimatorIKTest, GoalsAreSolvedOverTheSampledPoseEveryPass) {
    // The clip swings the whole arm up and down about Z and bends the elbow.
    Write("Clips/Swing", R"({"type": "AnimationClip", "length": 1, "loop": true, "tracks": [
      {"path": "Spine/LeftUpperArm", "property": "euler", "keys": [[0, 0, 0, -30], [0.5, 0, 0, 30], [1, 0, 0, -30]]},
      {"path": "Spine/LeftUpperArm/LeftForeArm", "property": "euler", "keys": [[0, 0, 20, 0]]}]})");
    animator->SetController(Controller(R"({"type": "AnimatorController",
      "states": [{"name": "Swing", "clip": "Clips/Swing"}]})",
                                       "Controllers/Swing"));
    // About 0.45 from the shoulder, so it stays within reach however the clip turns the arm.
    const glm::vec3 goal{0.55f, 1.2f, 0.2f};
    probe->goal = goal;
    probe->weight = 1.0f;
    // Twelve frames cover 0.75 s of the clip, through the top of the swing at 0.5 s, and the hand
    // must not leave the goal meanwhile.
    for (int frame = 0; frame < 12; ++frame) {
        Frames(1);
        ExpectNear(At(hand), goal, "frame " + std::to_string(frame));
    }
    // Released, the hand follows the clip again: the sampled pose, not the solved one.
    probe->weight = 0.0f;
    std::vector<glm::vec3> free;
    for (int frame = 0; frame < 4; ++frame) {
        Frames(1);
        free.push_back(At(hand));
        const glm::quat arm = shoulder->GetTransform().LocalRotation();
        const float t = float(12 + frame + 1) / 16.0f; // clip time after this pass
        // The clip's keys as a formula: 120 degrees per second up, then down. The first released
        // frame has t = 13/16 and z = -7.5; the last has t = 1 and z = -30, which is also the
        // first key, so the loop's wrap does not matter.
        const float z = t <= 0.5f ? -30.0f + 120.0f * t : 30.0f - 120.0f * (t - 0.5f);
        EXPECT_GT(std::abs(glm::dot(arm, Transform::FromEuler({0, 0, z}))), 1.0f - 1e-4f) << frame;
    }
    // Makes sure the hand really moved between the released frames instead of staying at one spot.
    EXPECT_GT(glm::length(free.front() - free.back()), 0.05f);
}
