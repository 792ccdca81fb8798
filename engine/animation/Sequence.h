#pragma once

#include <string>
#include <vector>

namespace engine {

template <class T>
class TypeBuilder;

// A stretch of a track's time: while it runs an activation track shows its
// object; when it begins an animation track plays `state` on its object.
struct SequenceClip {
    float start = 0.0f;
    float duration = 0.0f;
    std::string state; // animation tracks only

    float End() const { return start + duration; }
    static void Reflect(TypeBuilder<SequenceClip>& t);
};

// A named point in time of a signal track.
struct SequenceSignal {
    float time = 0.0f;
    std::string name;
    static void Reflect(TypeBuilder<SequenceSignal>& t);
};

enum class SequenceTrackKind { Animation, Activation, Signal };

struct SequenceTrack {
    std::string name;
    SequenceTrackKind kind = SequenceTrackKind::Activation;
    std::vector<SequenceClip> clips;     // animation and activation tracks
    std::vector<SequenceSignal> signals; // signal tracks
    static void Reflect(TypeBuilder<SequenceTrack>& t);
};

// A cut-scene: tracks of clips and signals over `duration` seconds, a data
// asset played by a SequenceDirector:
//   {"type": "Sequence", "duration": 6,
//    "tracks": [{"name": "Title", "kind": "Activation", "clips": [{"start": 1, "duration": 3}]},
//               {"name": "Hero", "kind": "Animation", "clips": [{"start": 0, "duration": 2, "state":
//               "Wave"}]},
//               {"name": "Cues", "kind": "Signal", "signals": [{"time": 6, "name": "End"}]}]}
// Clips and signals must lie within 0 to duration; a broken file fails to load
// with the place named.
class Sequence {
public:
    float duration = 0.0f;
    std::vector<SequenceTrack> tracks;

    static void Reflect(TypeBuilder<Sequence>& t);

    // The tracks a director binds objects to, in order.
    const std::vector<SequenceTrack>& Outputs() const { return tracks; }
    // The index of the first track of that name, or -1.
    int FindTrack(std::string_view name) const;

    // Checks the sequence; on broken content returns false with a message
    // naming the place.
    bool Check(std::string& error) const;

private:
    bool _checkQueued = false;
};

} // namespace engine
