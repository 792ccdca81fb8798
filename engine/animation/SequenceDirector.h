#pragma once

#include "engine/animation/Sequence.h"
#include "engine/core/Behaviour.h"
#include "engine/core/BoundEvent.h"
#include "engine/core/Ref.h"
#include "engine/serialize/Asset.h"

#include <cstddef>
#include <set>
#include <string>
#include <vector>

namespace engine {

class GameObject;

// A track of the sequence bound to an object, by the track's name.
struct SequenceBinding {
    std::string track;
    Ref<GameObject> target;
    static void Reflect(TypeBuilder<SequenceBinding>& t);
};

// What a signal of the sequence calls.
struct SequenceReaction {
    std::string signal;
    BoundEvent reaction;
    static void Reflect(TypeBuilder<SequenceReaction>& t);
};

// Plays a Sequence in the frame's animation phase by game time: activation
// tracks show their object during their clips and hide it outside them,
// animation tracks play their clip's state on the object's Animator (its own
// or the first below it) when the clip begins, signal tracks call the
// reactions of the signals time passes, once per play. At the end the time
// holds at the duration and `stopped` is invoked. A skippable one (a
// cut-scene) can be skipped: it ends at once as a full play would.
class SequenceDirector : public Behaviour {
public:
    AssetRef<Sequence> sequence;
    bool playOnAwake = true; // plays whenever the object becomes active
    bool skippable = false;  // a cut-scene the player may skip
    std::vector<SequenceBinding> bindings;
    std::vector<SequenceReaction> reactions;
    BoundEvent stopped; // at the end, and on Stop while playing or paused

    SequenceDirector() = default;
    SequenceDirector(const SequenceDirector& other); // copies the settings, not the playback
    ~SequenceDirector() override;

    static void Reflect(TypeBuilder<SequenceDirector>& t);

    void OnEnable() override;
    void OnDisable() override;

    // Starts from 0, or goes on after Pause; nothing while playing.
    void Play();
    // Back to time 0, not playing.
    void Stop();
    // Holds the time; Play goes on from it.
    void Pause();
    // While playing or paused: the rest in one pass to the end, as a full
    // play ends it (clips shown or hidden as at the end, the states of clips
    // still to begin played, every signal not yet passed called in time
    // order, then `stopped`).
    void Skip();
    bool IsPlaying() const { return _playing; }
    bool IsPaused() const { return _paused; }
    float Time() const { return _time; }
    // Jumps to a time (clamped to 0..duration); signals before it count as
    // passed, the next pass starts at it.
    void SetTime(float seconds);
    float Duration() const;

    // Run-time bindings by track index; they replace the content's.
    void SetBinding(std::size_t trackIndex, GameObject* target);
    GameObject* GetBinding(std::size_t trackIndex) const;
    const Sequence* GetSequence() const { return sequence.Get(); }

    // One pass of dt seconds; the animation phase calls it while playing.
    void Advance(float dt);

private:
    void EnsureBound() const;
    void ReportOnce(const std::string& text) const;
    // Signals before this time count as fired.
    void MarkFired(double before);
    // False when a callback ended the pass (see Interrupted).
    bool Evaluate(const Sequence& s, double from, double to, bool includeFrom, unsigned id);
    bool Interrupted(unsigned id) const;
    void Guarded(const BoundEvent& event, const std::string& what);

    bool _playing = false;
    bool _paused = false;
    bool _fresh = true; // the next pass includes its start time
    float _time = 0.0f;
    unsigned _playId = 0; // changes on Play, Stop and SetTime, to end a pass early
    mutable const Sequence* _boundFor = nullptr;
    mutable std::vector<Ref<GameObject>> _targets; // by track index
    mutable std::vector<std::vector<bool>> _fired; // by track and signal index, this play
    mutable std::set<std::string> _reported;
};

} // namespace engine
