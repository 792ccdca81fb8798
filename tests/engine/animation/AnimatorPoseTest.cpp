#include "AnimationPoseFixture.h"

#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

using namespace animtest;

namespace {

class AnimatorPoseTest : public AnimationPoseFixture {};

constexpr float kTol = 1e-3f;

} // namespace

TEST_F(AnimatorPoseTest, ClipsSampleStepLinearAndCubicKeys) {
    Clip("Clips/Keys",
         Pitch("Hips/LeftUpperLeg", "[0, 0], [0.5, 40], [1, 0]") + "," +
             Pitch("Hips/RightUpperLeg", "[0, 0], [0.5, 40], [1, 0]", "step") + "," +
             Pitch("Hips/Spine", "[0, 0], [0.5, 40], [1, 0]", "cubic"),
         1, true);
    Animator* a = Rig(R"({"type": "AnimatorController",
      "states": [{"name": "Swing", "clip": "Clips/Keys"}]})");
    struct Case {
        int frames; // of 1/16 s, from the start
        float linear, step, cubic;
    };
    // Cubic keys without tangents pass smoothly through their neighbours; here
    // both neighbours of every key match (the loop's seam included), so the
    // curve is flat at each key.
    const Case cases[] = {
        {2, 10, 0, 6.25f}, {4, 20, 0, 20}, {8, 40, 40, 40}, {12, 20, 40, 20}, {16, 0, 0, 0}};
    int at = 0;
    for (const Case& c : cases) {
        Frames(c.frames - at);
        at = c.frames;
        EXPECT_NEAR(PitchOf(a, "Hips/LeftUpperLeg"), c.linear, kTol) << c.frames;
        EXPECT_NEAR(PitchOf(a, "Hips/RightUpperLeg"), c.step, kTol) << c.frames;
        EXPECT_NEAR(PitchOf(a, "Hips/Spine"), c.cubic, 0.5f) << c.frames;
    }
    // The state takes the clip's length and loop flag.
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo().length, 1.0f);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo().loop);
}

TEST_F(AnimatorPoseTest, CrossFadesBlendByElapsedOverDurationAndInterruptionsStartFromTheBlend) {
    // A rises 2 degrees per frame; B and C hold still.
    Clip("Clips/A", Pitch("Hips/LeftUpperLeg", "[0, 0], [1, 32]"), 1, false);
    Clip("Clips/B", Pitch("Hips/LeftUpperLeg", "[0, 80]"), 1, true);
    Clip("Clips/C", Pitch("Hips/LeftUpperLeg", "[0, -40]"), 1, true);
    Animator* a = Rig(R"({"type": "AnimatorController", "states": [
      {"name": "A", "clip": "Clips/A"}, {"name": "B", "clip": "Clips/B"}, {"name": "C", "clip": "Clips/C"}]})");
    Frames(4);
    ASSERT_NEAR(PitchOf(a, "Hips/LeftUpperLeg"), 8.0f, kTol);

    struct Step {
        const char* fadeTo; // starts a cross-fade before the frames, or null
        float duration;
        int frames;
        float expected;
        bool inTransition;
    };
    // Fading A → B over 0.5 s: weight t / 0.5 with A still playing under it
    // (A is at 2 × (4 + k) degrees after k frames). Interrupted at 48 degrees by
    // a 0.25 s fade to C, which starts from there: 48 + (−40 − 48) × t / 0.25.
    const Step steps[] = {
        {"B", 0.5f, 0, 8.0f, true}, // weight 0: the pose has not moved yet
        {nullptr, 0, 1, 10 + 70 * 0.125f, true},
        {nullptr, 0, 1, 12 + 68 * 0.25f, true},
        {nullptr, 0, 2, 16 + 64 * 0.5f, true},
        {"C", 0.25f, 0, 48.0f, true}, // no pop at the interruption
        {nullptr, 0, 1, 48 - 88 * 0.25f, true},
        {nullptr, 0, 1, 48 - 88 * 0.5f, true},
        {nullptr, 0, 2, -40.0f, false}, // done: C alone
        {nullptr, 0, 3, -40.0f, false},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        const Step& s = steps[i];
        if (s.fadeTo)
            a->CrossFade(s.fadeTo, s.duration);
        Frames(s.frames);
        EXPECT_NEAR(PitchOf(a, "Hips/LeftUpperLeg"), s.expected, kTol) << "step " << i;
        EXPECT_EQ(a->IsInTransition(), s.inTransition) << "step " << i;
    }
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo().name, "C");
}

TEST_F(AnimatorPoseTest, SpeedZeroHoldsThePoseAndStateSpeedScalesTime) {
    Clip("Clips/Swing", Pitch("Hips/LeftUpperLeg", "[0, 0], [0.5, 40], [1, 0]"), 1, true);
    Animator* a = Rig(R"({"type": "AnimatorController", "states": [
      {"name": "Swing", "clip": "Clips/Swing"}, {"name": "Fast", "clip": "Clips/Swing", "speed": 2}]})");
    Frames(3);
    const float held = PitchOf(a, "Hips/LeftUpperLeg");
    EXPECT_NEAR(held, 15.0f, kTol);
    a->speed = 0.0f;
    Frames(10);
    EXPECT_NEAR(PitchOf(a, "Hips/LeftUpperLeg"), held, kTol);
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo().normalizedTime, 3.0f / 16.0f);
    a->speed = 1.0f;
    a->Play("Fast");
    Frames(3); // twice as fast: 6/16 of the clip
    EXPECT_NEAR(PitchOf(a, "Hips/LeftUpperLeg"), 30.0f, kTol);
    a->speed = 0.5f; // half the animator's speed at double the state's: 1/16 s more
    Frames(1);
    EXPECT_NEAR(PitchOf(a, "Hips/LeftUpperLeg"), 35.0f, kTol);
}

TEST_F(AnimatorPoseTest, MaskedLayersMoveOnlyTheirBonesOverrideOrAdditive) {
    Clip("Clips/Walk",
         Pitch("Hips/LeftUpperLeg", "[0, 30]") + "," + Pitch("Hips/Spine/RightUpperArm", "[0, 10]"), 1, true);
    Clip("Clips/Hold",
         Pitch("Hips/LeftUpperLeg", "[0, 50]") + "," + Pitch("Hips/Spine/RightUpperArm", "[0, -70]"), 1,
         true);
    Clip("Clips/Lean", Pitch("Hips/Spine", "[0, 12]") + "," + Pitch("Hips/LeftUpperLeg", "[0, 5]"), 1, true);
    Animator* a = Rig(R"({"type": "AnimatorController", "states": [{"name": "Walk", "clip": "Clips/Walk"}],
      "layers": [
        {"name": "Carry", "mask": ["Hips/Spine"], "states": [{"name": "Hold", "clip": "Clips/Hold"}]},
        {"name": "Lean", "blending": "Additive", "weight": 0, "states": [{"name": "Lean", "clip": "Clips/Lean"}]}]})");
    Frames(1);
    EXPECT_EQ(a->GetLayerCount(), 3);
    EXPECT_EQ(a->GetLayerIndex("Carry"), 1);
    EXPECT_EQ(a->GetLayerIndex("Base Layer"), 0);
    EXPECT_NEAR(PitchOf(a, "Hips/LeftUpperLeg"), 30.0f, kTol); // outside the mask: the walk's
    EXPECT_NEAR(PitchOf(a, "Hips/Spine/RightUpperArm"), -70.0f, kTol);
    EXPECT_NEAR(PitchOf(a, "Hips/Spine"), 0.0f, kTol); // no clip of the first two layers turns it
    a->SetLayerWeight(1, 0.5f);
    Frames(1);
    EXPECT_NEAR(PitchOf(a, "Hips/Spine/RightUpperArm"), -30.0f, kTol);
    a->SetLayerWeight(1, 0.0f);
    a->SetLayerWeight(2, 1.0f);
    Frames(1);
    EXPECT_NEAR(PitchOf(a, "Hips/Spine/RightUpperArm"), 10.0f, kTol);
    EXPECT_NEAR(PitchOf(a, "Hips/LeftUpperLeg"), 35.0f, kTol); // added over the walk
    EXPECT_NEAR(PitchOf(a, "Hips/Spine"), 12.0f, kTol);
    // Each layer's state machine answers for itself.
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo(1).name, "Hold");
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo(1).layer, 1);
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo(2).name, "Lean");
}

TEST_F(AnimatorPoseTest, ABlendFollowsItsParameterWithTimeAlignedClips) {
    Clip("Clips/Slow", Pitch("Hips/LeftUpperLeg", "[0, 0], [1, 16]"), 1, true);
    Clip("Clips/Quick", Pitch("Hips/LeftUpperLeg", "[0, 0], [0.5, 48]"), 0.5, true);
    Animator* a = Rig(R"({"type": "AnimatorController",
      "parameters": [{"name": "Speed", "type": "Float"}],
      "states": [{"name": "Move", "blend": {"parameter": "Speed", "clips": [
        {"clip": "Clips/Slow", "threshold": 1}, {"clip": "Clips/Quick", "threshold": 3}]}}]})");
    a->SetFloat("Speed", 2.0f); // halfway: length 0.75 s, both clips at the same phase
    Frames(3);
    const double phase = 3.0 / 16.0 / 0.75;
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo().normalizedTime, phase, 1e-6);
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo().length, 0.75f, 1e-6);
    EXPECT_NEAR(PitchOf(a, "Hips/LeftUpperLeg"), float(phase * (16 + 48) / 2), kTol);
    a->SetFloat("Speed", 10.0f); // beyond the last threshold: that clip alone
    Frames(1);
    EXPECT_NEAR(PitchOf(a, "Hips/LeftUpperLeg"), float((phase + 1.0 / 16 / 0.5) * 48), kTol);
}

TEST_F(AnimatorPoseTest, ClipEventsFireOncePerLoopAtTheirTimesEvenOnLongFrames) {
    Clip(
        "Clips/Tick", Pitch("Hips/LeftUpperLeg", "[0, 0]"), 0.125f, true,
        R"(, "events": [{"time": 0.03125, "method": "Hit"}, {"time": 0.09375, "method": "Count", "int": 2}])");
    Clip("Clips/Once", Pitch("Hips/LeftUpperLeg", "[0, 0]"), 0.5f, false,
         R"(, "events": [{"time": 0.25, "method": "Say", "string": "once"}])");
    Animator* a = Rig(R"({"type": "AnimatorController", "states": [
      {"name": "Tick", "clip": "Clips/Tick"}, {"name": "Once", "clip": "Clips/Once"}]})");
    Frames(1); // 0.0625 s: past 0.03125
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Hit"}));
    Frames(3); // to 0.25 s: 0.09375, 0.15625, 0.21875
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Hit", "Count 2", "Hit", "Count 2"}));
    Calls().clear();
    world.Step(0.3125); // two and a half loops in one frame: each event once per loop, in time order
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Hit", "Count 2", "Hit", "Count 2", "Hit"}));
    Calls().clear();
    a->Play("Once");
    world.Step(2.0);
    world.Step(2.0);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Say once"}));
}

TEST_F(AnimatorPoseTest, UiAndActiveTracksDriveRectsGraphicsAndObjects) {
    Write("Clips/Sweep", R"({"type": "AnimationClip", "length": 1, "loop": true, "tracks": [
      {"path": "Cursor", "property": "anchoredPosition", "keys": [[0, -100, 0], [1, 100, 0]]},
      {"path": "Cursor", "property": "fillAmount", "keys": [[0, 0], [1, 1]]},
      {"path": "Cursor", "property": "color", "keys": [[0, 1, 0, 0, 1], [1, 0, 0, 1, 1]]},
      {"path": "Blink", "property": "active", "keys": [[0, 1], [0.5, 0]]}]})");
    Animator* a = Animated("Strip", Controller(R"({"type": "AnimatorController",
      "states": [{"name": "Sweep", "clip": "Clips/Sweep"}]})"));
    GameObject* cursor = GameObject::Create("Cursor", a->GetGameObject());
    auto* rect = cursor->AddComponent<RectTransform>();
    auto* image = cursor->AddComponent<Image>();
    GameObject* blink = GameObject::Create("Blink", a->GetGameObject());
    Frames(4);
    EXPECT_NEAR(rect->anchoredPosition.x, -50.0f, kTol);
    EXPECT_NEAR(image->FillAmount(), 0.25f, kTol);
    EXPECT_NEAR(image->color.r, 0.75f, kTol);
    EXPECT_NEAR(image->color.b, 0.25f, kTol);
    EXPECT_TRUE(blink->ActiveSelf());
    Frames(4);
    EXPECT_FALSE(blink->ActiveSelf());
    EXPECT_NEAR(rect->anchoredPosition.x, 0.0f, kTol);
}

TEST_F(AnimatorPoseTest, GroundSpeedFeedsTheBlendAndAHeldItemFadesTheCarryLayerIn) {
    Clip("Clips/Walk", Pitch("Hips/Spine/RightUpperArm", "[0, 10]"), 1, true);
    Clip("Clips/Hold", Pitch("Hips/Spine/RightUpperArm", "[0, -70]"), 1, true);
    Animator* a = Rig(R"({"type": "AnimatorController", "parameters": [{"name": "Speed", "type": "Float"}],
      "states": [{"name": "Walk", "clip": "Clips/Walk"}],
      "layers": [{"name": "Carry", "weight": 0, "mask": ["Hips/Spine"], "states": [{"name": "Hold", "clip": "Clips/Hold"}]}]})");
    GameObject* body = a->GetGameObject();
    GameObject* hand = GameObject::Create("RightHand", body->Find("Hips/Spine/RightUpperArm"));
    GameObject::Create("HandMesh", hand); // the rig's own
    auto* speed = body->AddComponent<GroundSpeedParameter>();
    speed->smoothing = 0.0f;
    auto* carry = body->AddComponent<CarryLayerWeight>();
    carry->fadeSeconds = 0.25f;
    for (int i = 0; i < 4; ++i) {
        body->GetTransform().Translate({0, 0.5f, 0.125f}); // 2 m/s over the ground, climbing
        world.Step(kFrame);
    }
    EXPECT_NEAR(a->GetFloat("Speed"), 2.0f, 1e-4f);
    EXPECT_FALSE(carry->IsHolding());
    EXPECT_NEAR(PitchOf(a, "Hips/Spine/RightUpperArm"), 10.0f, kTol);
    GameObject::Create("Book", hand); // an item comes into the hand
    Frames(2);                        // half the fade
    EXPECT_TRUE(carry->IsHolding());
    EXPECT_FLOAT_EQ(a->GetLayerWeight(1), 0.5f);
    EXPECT_NEAR(PitchOf(a, "Hips/Spine/RightUpperArm"), -30.0f, kTol);
    Frames(2);
    EXPECT_NEAR(PitchOf(a, "Hips/Spine/RightUpperArm"), -70.0f, kTol);
}
