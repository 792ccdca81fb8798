#pragma once

#include "engine/animation/AnimationEvent.h"
#include "engine/core/Color.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

template <class T>
class TypeBuilder;

// Which value of an animated object a track drives.
enum class ClipProperty : uint8_t {
    Position,         // local position
    Rotation,         // local rotation; "rotation" keys are quaternions [x, y, z, w], "euler" keys degrees
    Scale,            // local scale
    Active,           // the object's own active flag (1 on, 0 off), always stepped
    AnchoredPosition, // a UI rect's anchored position
    SizeDelta,        // a UI rect's size delta
    Color,            // a UI graphic's colour [r, g, b, a]
    FillAmount,       // a UI image's fill amount
};

enum class ClipInterpolation : uint8_t { Step, Linear, Cubic };

// Keyframed motion, a data asset under Animations/:
//   {"type": "AnimationClip", "length": 1, "loop": true,
//    "tracks": [{"path": "Hips/LeftUpperLeg", "property": "euler", "interpolation": "cubic",
//                "keys": [[0, 25, 0, 0], [0.5, -25, 0, 0], [1, 25, 0, 0]]},
//               {"path": "Marker", "property": "position",
//                "keys": [{"time": 0, "value": [0, 0, 0], "out": [0, 1, 0]}, ...]}],
//    "events": [{"time": 0.3, "method": "SetPickBoxes", "bool": true}]}
// A track's path names an object below the animated one ("" is the object
// itself). A key is [time, values...] or {"time", "value", "in", "out"} with
// cubic tangents in value units per second; without tangents a cubic track
// is smoothed through its neighbours. Times are seconds, in order, within the
// length (which defaults to the last key). Event times are in seconds too.
// On load the keys are compiled into flat arrays per track: rotations become
// quaternions (slerp between linear keys), euler tangents included.
class AnimationClip {
public:
    struct Track {
        std::string path;
        ClipProperty property = ClipProperty::Position;
        ClipInterpolation interpolation = ClipInterpolation::Linear;
        uint8_t width = 3;             // floats per key
        std::vector<float> times;      // one per key, increasing
        std::vector<float> values;     // width per key
        std::vector<float> inTangents; // cubic only: width per key, per second
        std::vector<float> outTangents;
    };

    float length = 0.0f;
    bool loop = false;
    std::vector<Track> tracks;
    std::vector<AnimationEvent> events;

    static void Reflect(TypeBuilder<AnimationClip>& t);

    // The value of a track at a time of the clip (held before the first and
    // after the last key), `width` floats into `out`.
    static void Sample(const Track& track, float time, float* out);
    // Where a normalized playback time falls in the clip, in seconds.
    float ClipTime(double normalizedTime) const;

    // "Hips/Spine euler" style name of a track for messages.
    static std::string Describe(const Track& track);
    static const char* PropertyName(ClipProperty property);

private:
    std::shared_ptr<void> _raw; // the tracks as read, until they are compiled
};

} // namespace engine
