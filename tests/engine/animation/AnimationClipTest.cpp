/*
 * Checks how animation clip JSON becomes tracks that can be sampled, and how bad clips,
 * controllers and prefabs are refused. A test writes its JSON into the fixture's scratch content
 * folder, loads it through Resources, then reads either the loaded object or the captured log. A
 * refused load shows as a null result together with an error that names the place in the file. One
 * test also plays a clip on a rig built in code, where a track without a bone is logged and the
 * other track still plays.
 */
#include "AnimationPoseFixture.h"

using namespace animtest;

namespace {

class AnimationClipTest : public AnimationPoseFixture {
protected:
    // The cast keeps a null pointer null, so a failed load reaches the caller as null and has to
    // be tested before use.
    std::shared_ptr<AnimationClip> Load(const std::string& path) {
        return std::static_pointer_cast<AnimationClip>(Resources::LoadData(path, typeid(AnimationClip)));
    }
};

} // namespace

// Follows one clip from text to samples: euler keys must arrive as quaternions, and a key written
// as an object must keep its tangent.
TEST_F(AnimationClipTest, KeysCompileToFlatArraysOfQuaternions) {
    Write("Clips/Arm", R"({"type": "AnimationClip", "loop": true, "tracks": [
      {"path": "Hips/Spine/RightUpperArm", "property": "euler", "keys": [[0, 0, 0, 90], [0.5, 0, 0, -90]]},
      {"path": "Hips", "property": "position", "interpolation": "cubic",
       "keys": [{"time": 0, "value": [0, 1, 0], "out": [0, 2, 0]}, [0.5, 0, 1, 0]]}],
      "events": [{"time": 0.25, "method": "Hit"}]})");
    auto clip = Load("Clips/Arm");
    ASSERT_TRUE(clip) << log.Lines().back().text;
    EXPECT_FLOAT_EQ(clip->length, 0.5f); // the last key's time when not given
    ASSERT_EQ(clip->tracks.size(), 2u);
    const AnimationClip::Track& arm = clip->tracks[0];
    EXPECT_EQ(arm.property, ClipProperty::Rotation);
    EXPECT_EQ(arm.width, 4);
    // Two keys of four floats make 8: the three euler angles of a key have become one quaternion.
    EXPECT_EQ(arm.values.size(), 8u);
    // +90 and −90 about Z are 180 degrees apart either way; the second key sits
    // on the first one's side, and halfway the arm points straight.
    float mid[4];
    AnimationClip::Sample(arm, 0.25f, mid);
    // The sample holds x, y, z, w, while this glm constructor takes w first, so index 3 leads.
    glm::quat q(mid[3], mid[0], mid[1], mid[2]);
    // q and -q are the same rotation, so the dot product counts by its absolute value; 1 means
    // equal.
    EXPECT_NEAR(std::abs(glm::dot(q, Transform::FromEuler({0, 0, 0}))), 1.0f, 1e-4f);
    const AnimationClip::Track& hips = clip->tracks[1];
    // Tangents lie flat like the values: at a width of 3, index 1 is the y of the first key's
    // "out".
    EXPECT_EQ(hips.outTangents[1], 2.0f);
    float rise[3];
    AnimationClip::Sample(hips, 0.05f, rise);
    // Both keys have y = 1, so straight interpolation would stay at 1 and fail here; the rise has
    // to come from the out tangent of 2.
    EXPECT_GT(rise[1], 1.05f); // leaves upward along its tangent before it comes back
}

TEST_F(AnimationClipTest, BrokenClipsAreContentErrorsNamingTheFileAndTheTrack) {
    struct Case {
        // One track object, pasted into the clip's "tracks" array.
        const char* tracks;
        const char* message;
    };
    // The number in "Clips/BadN" is the case's position in this array, so a case inserted in the
    // middle shifts the numbers of those after it. The 1e999 case fails in the JSON parser, before
    // there is a track to name, so its message has no track path.
    const Case cases[] = {
        {R"({"path": "Hips", "property": "euler", "keys": [[0.5, 0, 0, 0], [0.2, 1, 0, 0]]})",
         "Clips/Bad0: tracks[0].keys[1]: track 'Hips': keys out of order: time 0.2 after 0.5"},
        {R"({"path": "Hips", "property": "position", "keys": [[0, 0, null, 0]]})",
         "Clips/Bad1: tracks[0].keys[0][1]: track 'Hips': value is NaN (null)"},
        {R"({"path": "Hips", "property": "position", "keys": [[0, 0, 1e999, 0]]})",
         "Clips/Bad2: unreadable JSON: [json.exception.out_of_range.406] number overflow"},
        {R"({"path": "Hips", "property": "colour", "keys": [[0, 0]]})",
         "Clips/Bad3: tracks[0]: track 'Hips': unknown property 'colour'"},
        {R"({"path": "Hips", "property": "euler", "keys": [[0, 0, 0]]})",
         "Clips/Bad4: tracks[0].keys[0]: track 'Hips': a key is [time, 3 values]"},
        {R"({"path": "Hips", "property": "euler", "keys": []})",
         "Clips/Bad5: tracks[0]: track 'Hips': a track needs at least one key"},
        {R"({"path": "Hips", "property": "scale", "interpolation": "smooth", "keys": [[0, 1, 1, 1]]})",
         "Clips/Bad6: tracks[0].interpolation: unknown interpolation 'smooth'"},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Without this, an error left by an earlier case could satisfy the check below.
        log.Clear();
        std::string path = "Clips/Bad" + std::to_string(i);
        Write(path, std::string(R"({"type": "AnimationClip", "tracks": [)") + cases[i].tracks + "]}");
        EXPECT_FALSE(Load(path)) << cases[i].tracks;
        EXPECT_TRUE(log.ContainsError(cases[i].message))
            << cases[i].tracks << "\n  got: " << (log.Lines().empty() ? "" : log.Lines().back().text);
    }
}

TEST_F(AnimationClipTest, KeysPastTheLengthAndDuplicateTracksAreErrors) {
    // The second key, at 3 s, lies past the stated length of 1 s. An explicit length is a limit
    // for the keys; it is not stretched to fit them.
    Write("Clips/Long", R"({"type": "AnimationClip", "length": 1, "tracks": [
      {"path": "Hips", "property": "scale", "keys": [[0, 1, 1, 1], [3, 1, 1, 1]]}]})");
    EXPECT_FALSE(Load("Clips/Long"));
    EXPECT_TRUE(
        log.ContainsError("Clips/Long: tracks[0]: track 'Hips': key at 3 s is past the clip's length 1 s"));
    // "euler" and "rotation" are two spellings of the same animated property, so these tracks
    // collide although their names differ. The keys themselves are well formed: time plus three
    // angles, and time plus four quaternion values.
    Write("Clips/Twice", R"({"type": "AnimationClip", "tracks": [
      {"path": "Hips", "property": "euler", "keys": [[1, 0, 0, 0]]},
      {"path": "Hips", "property": "rotation", "keys": [[1, 0, 0, 0, 1]]}]})");
    EXPECT_FALSE(Load("Clips/Twice"));
    EXPECT_TRUE(
        log.ContainsError("Clips/Twice: tracks[1]: track 'Hips' animates rotation twice (also tracks[0])"));
}

// Takes broken references through three stages: a controller naming an absent clip, a prefab
// lacking a bone, and the same lack on an object built in code, where play goes on.
TEST_F(AnimationClipTest, MissingClipsAndUnknownBonesFailTheLoad) {
    // A state naming a clip that is not there.
    auto missing = Controller(R"({"type": "AnimatorController",
      "states": [{"name": "Walk", "clip": "Clips/Nowhere"}]})",
                              "Controllers/Missing");
    EXPECT_FALSE(missing);
    EXPECT_TRUE(
        log.ContainsError("Controllers/Missing: states[0].clip: cannot load data asset: Clips/Nowhere"))
        << log.Lines().back().text;

    // A prefab whose animator plays a clip with a track for a bone it lacks.
    Clip("Clips/Tail", Pitch("Hips/LeftUpperLeg", "[0, 1]") + "," + Pitch("Hips/Tail", "[0, 5], [1, 9]"), 1,
         true);
    // This controller is valid by itself. Whether "Hips/Tail" exists can be told only against a
    // hierarchy, which the prefab below supplies.
    Write("Controllers/Tail",
          R"({"type": "AnimatorController", "states": [{"name": "Wag", "clip": "Clips/Tail"}]})");
    Write("Prefabs/Body", R"({"objects": [{"name": "Body",
      "components": [{"type": "Animator", "controller": "Controllers/Tail"}],
      "children": [{"name": "Hips", "children": [{"name": "LeftUpperLeg"}]}]}]})");
    EXPECT_FALSE(Resources::LoadPrefab("Prefabs/Body"));
    EXPECT_TRUE(
        log.ContainsError("Prefabs/Body: objects[0].components[0].controller: clip 'Clips/Tail' tracks[1] "
                          "'Hips/Tail' rotation: no object 'Hips/Tail' below 'Body'"))
        << log.Lines().back().text;

    // Made at run time: the animator reports the track once and plays the rest.
    Animator* a = Rig(R"({"type": "AnimatorController", "states": [{"name": "Wag", "clip": "Clips/Tail"}]})");
    // Several frames, so that an error repeated per frame would push the count above 1.
    Frames(3);
    EXPECT_EQ(log.Count("Animator: on 'Body', clip 'Clips/Tail' tracks[1] 'Hips/Tail' rotation: no object"),
              1);
    // The leg's track has a single key of 1 degree, so the expected pitch does not depend on the
    // time played.
    EXPECT_NEAR(PitchOf(a, "Hips/LeftUpperLeg"), 1.0f, 1e-3f);
}

TEST_F(AnimationClipTest, BlendsNeedAFloatParameterAndRisingThresholds) {
    // A clip that loads, which leaves the blend itself as the cause of the errors below.
    Clip("Clips/One", Pitch("Hips", "[0, 1]"), 1, true);
    struct Case {
        const char* state;
        const char* message;
    };
    const Case cases[] = {
        {R"("blend": {"parameter": "Mood", "clips": [{"clip": "Clips/One"}]})",
         "states[0].blend.parameter: 'Mood' is not a float parameter"},
        {R"("blend": {"parameter": "Speed", "clips": [{"clip": "Clips/One", "threshold": 2},
            {"clip": "Clips/One", "threshold": 1}]})",
         "states[0].blend.clips[1].threshold: thresholds must increase"},
        {R"("clip": "Clips/One", "blend": {"parameter": "Speed", "clips": [{"clip": "Clips/One"}]})",
         "states[0]: a state plays a clip or a blend, not both"},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        log.Clear();
        std::string path = "Controllers/Blend" + std::to_string(i);
        // "Mood" is declared, but as an Int, so the first case tests the parameter's type and not
        // an unknown name.
        auto c = Controller(std::string(R"({"type": "AnimatorController", "parameters": [
          {"name": "Speed", "type": "Float"}, {"name": "Mood", "type": "Int"}],
          "states": [{"name": "Move", )") +
                                cases[i].state + "}]}",
                            path);
        EXPECT_FALSE(c);
        EXPECT_TRUE(log.ContainsError(path + ": " + cases[i].message))
            << "\n  got: " << (log.Lines().empty() ? "" : log.Lines().back().text);
    }
}
