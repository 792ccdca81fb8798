/*
 * Plays a Sequence on the objects bound to its tracks. Advance moves the time forward and hands
 * the covered span to Evaluate, which shows or hides objects, starts animations and then runs the
 * reactions to signals. Callbacks may call back into the director, so Stop, SetTime and a Play
 * that starts playback each change _playId, and a pass whose id is outdated ends early. _targets
 * and _fired run parallel to the sequence's tracks and are valid only after EnsureBound.
 */
#include "engine/animation/SequenceDirector.h"

#include "engine/animation/Animator.h"
#include "engine/animation/SequenceSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/serialize/Reflect.h"

#include <algorithm>
#include <exception>

namespace engine {
namespace {

// Whether a time falls within a pass: (from, to], or [from, to] for the first.
bool InSpan(double t, double from, double to, bool includeFrom) {
    // Leaving out `from` keeps a point shared by two passes from counting twice: with passes 0 to
    // 0.5 and 0.5 to 1, a signal at 0.5 belongs to the first.
    return (includeFrom ? t >= from : t > from) && t <= to;
}

} // namespace

void SequenceBinding::Reflect(TypeBuilder<SequenceBinding>& t) {
    t.Field("track", &SequenceBinding::track).Field("target", &SequenceBinding::target);
}

void SequenceReaction::Reflect(TypeBuilder<SequenceReaction>& t) {
    t.Field("signal", &SequenceReaction::signal).Field("reaction", &SequenceReaction::reaction);
}

// Copies the authored fields only. Playback state and targets set through SetBinding stay behind,
// so the copy resolves its own bindings on first use.
SequenceDirector::SequenceDirector(const SequenceDirector& other)
    : Behaviour(other), sequence(other.sequence), playOnAwake(other.playOnAwake), skippable(other.skippable),
      bindings(other.bindings), reactions(other.reactions), stopped(other.stopped) {}

SequenceDirector::~SequenceDirector() = default;

void SequenceDirector::Reflect(TypeBuilder<SequenceDirector>& t) {
    t.Field("sequence", &SequenceDirector::sequence)
        .Field("playOnAwake", &SequenceDirector::playOnAwake)
        .Field("skippable", &SequenceDirector::skippable)
        .Field("bindings", &SequenceDirector::bindings)
        .Field("reactions", &SequenceDirector::reactions)
        .Field("stopped", &SequenceDirector::stopped)
        .Method("Play", &SequenceDirector::Play)
        .Method("Stop", &SequenceDirector::Stop)
        .Method("Pause", &SequenceDirector::Pause)
        .Method("Skip", &SequenceDirector::Skip)
        .Method("SetTime", &SequenceDirector::SetTime);
}

void SequenceDirector::OnEnable() {
    World::Current().Service<SequenceSystem>().Add(*this);
    // Runs on every enabling. OnDisable does not stop playback, so Play then returns at once if
    // the director is still playing, or resumes it if it was paused.
    if (playOnAwake)
        Play();
}

void SequenceDirector::OnDisable() {
    World::Current().Service<SequenceSystem>().Remove(*this);
}

void SequenceDirector::ReportOnce(const std::string& text) const {
    // The set remembers texts, not places: the same message is logged once per director, while one
    // naming another track still gets through.
    if (_reported.insert(text).second)
        Log::Error("SequenceDirector: on '{}', {}", GetGameObject() ? GetGameObject()->name : "", text);
}

// ---- bindings ---------------------------------------------------------------

void SequenceDirector::EnsureBound() const {
    const Sequence* s = sequence.Get();
    if (s == _boundFor)
        return;
    _boundFor = s;
    _targets.assign(s ? s->tracks.size() : 0, {});
    _fired.assign(s ? s->tracks.size() : 0, {});
    if (!s)
        return;
    for (const SequenceBinding& b : bindings) {
        bool found = false;
        // No early exit: tracks sharing a name all get the target, and a later binding for the
        // same track replaces an earlier one.
        for (size_t i = 0; i < s->tracks.size(); ++i)
            if (s->tracks[i].name == b.track) {
                _targets[i] = b.target;
                found = true;
            }
        if (!found)
            ReportOnce("binding for track '" + b.track + "', which the sequence '" + sequence.path +
                       "' does not have");
    }
    for (size_t i = 0; i < s->tracks.size(); ++i)
        _fired[i].assign(s->tracks[i].signals.size(), false);
}

void SequenceDirector::SetBinding(std::size_t trackIndex, GameObject* target) {
    EnsureBound();
    if (trackIndex >= _targets.size()) {
        ReportOnce("SetBinding: no track " + std::to_string(trackIndex));
        return;
    }
    _targets[trackIndex] = target;
}

GameObject* SequenceDirector::GetBinding(std::size_t trackIndex) const {
    EnsureBound();
    return trackIndex < _targets.size() ? _targets[trackIndex].Get() : nullptr;
}

// ---- playback ---------------------------------------------------------------

float SequenceDirector::Duration() const {
    return sequence ? sequence->duration : 0.0f;
}

// Treats signals before this time as fired and the rest as still to come. The comparison is
// strict, so after SetTime(2) a signal at exactly 2 can still fire; passing 0 clears every mark.
void SequenceDirector::MarkFired(double before) {
    EnsureBound();
    const Sequence* s = sequence.Get();
    for (size_t i = 0; s && i < s->tracks.size(); ++i)
        for (size_t k = 0; k < s->tracks[i].signals.size(); ++k)
            _fired[i][k] = s->tracks[i].signals[k].time < before;
}

void SequenceDirector::Play() {
    if (!sequence) {
        ReportOnce("Play without a sequence");
        return;
    }
    if (_playing)
        return;
    EnsureBound();
    // A director paused right at the end is not rewound: the next Advance then finishes that play
    // and raises `stopped`.
    if (!_paused && _time >= Duration()) {
        // At the end (or an empty sequence): from the start again.
        _time = 0.0f;
        _fresh = true;
        MarkFired(0.0);
    }
    _paused = false;
    _playing = true;
    ++_playId;
}

void SequenceDirector::Stop() {
    const bool wasRunning = _playing || _paused;
    // The state is reset before the event is raised, so a listener may call Play and start again
    // from 0. Bound objects are left as the last pass set them.
    _playing = _paused = false;
    _time = 0.0f;
    _fresh = true;
    ++_playId;
    MarkFired(0.0);
    if (wasRunning)
        Guarded(stopped, "stopped");
}

void SequenceDirector::Pause() {
    if (!_playing)
        return;
    // Leaves _playId alone, so a pause from within a callback lets the current pass finish its
    // remaining work.
    _playing = false;
    _paused = true;
}

void SequenceDirector::Skip() {
    if (!(_playing || _paused) || !sequence)
        return;
    _paused = false;
    _playing = true;
    // Goes through a normal pass, so the clip starts and signals still ahead are not lost. From 2
    // s in a 6 s sequence, 2 + 6 is cut to 6.
    Advance(Duration()); // clamped to the end: reaches it exactly
}

void SequenceDirector::SetTime(float seconds) {
    _time = std::clamp(seconds, 0.0f, Duration());
    // Makes the next pass include its starting point, so that a clip or signal at exactly this
    // time is not missed.
    _fresh = true;
    ++_playId;
    MarkFired(_time);
}

void SequenceDirector::Advance(float dt) {
    const Sequence* s = sequence.Get();
    if (!_playing || !s)
        return;
    EnsureBound();
    const double from = _time;
    // Negative steps count as 0, and the end is never overrun.
    const double to = std::min(from + std::max(double(dt), 0.0), double(s->duration));
    const bool includeFrom = _fresh;
    _fresh = false;
    // Time and _fresh are stored before any callback runs; otherwise a SetTime or Stop made in a
    // callback would be overwritten.
    _time = float(to);
    const unsigned id = _playId;
    if (!Evaluate(*s, from, to, includeFrom, id))
        return;
    // Asked again because a callback may have paused the director; `stopped` then waits until it
    // is resumed.
    if (_playing && _time >= s->duration) {
        // Cleared before the event, so that a listener calling Play restarts the sequence instead
        // of being ignored.
        _playing = false;
        _time = s->duration;
        Guarded(stopped, "stopped");
    }
}

bool SequenceDirector::Interrupted(unsigned id) const {
    // A callback destroyed the director, or played, stopped or moved it.
    return !IsAlive() || id != _playId || sequence.Get() != _boundFor;
}

// Returns false once a callback has interrupted the pass; the caller must then leave the playback
// state as the callback set it.
bool SequenceDirector::Evaluate(const Sequence& s, double from, double to, bool includeFrom, unsigned id) {
    // Objects first, so that animators shown now play their clips; signals last.
    for (size_t i = 0; i < s.tracks.size(); ++i) {
        const SequenceTrack& track = s.tracks[i];
        GameObject* target = _targets[i].Get();
        if (track.kind != SequenceTrackKind::Activation || !target)
            continue;
        // Depends only on where the pass ends, with the clip's end left out: a clip from 1 to 4
        // shows at 1 and hides at 4. A pass from 0.5 to 5 never shows it, and a clip lasting to
        // the sequence's end is hidden by the final pass.
        bool show = std::any_of(track.clips.begin(), track.clips.end(),
                                [to](const SequenceClip& c) { return to >= c.start && to < c.End(); });
        if (target->ActiveSelf() != show)
            target->SetActive(show);
        if (Interrupted(id))
            return false;
    }
    for (size_t i = 0; i < s.tracks.size(); ++i) {
        const SequenceTrack& track = s.tracks[i];
        if (track.kind != SequenceTrackKind::Animation)
            continue;
        for (const SequenceClip& clip : track.clips) {
            if (!InSpan(clip.start, from, to, includeFrom))
                continue;
            // Fetched anew for each clip, since starting the previous one may have led to the
            // object's destruction.
            GameObject* target = _targets[i].Get();
            if (!target)
                break; // unbound or destroyed: skipped
            Animator* animator = target->GetComponent<Animator>();
            if (!animator)
                animator = target->GetComponentInChildren<Animator>(true);
            if (!animator) {
                ReportOnce("track '" + track.name + "': '" + target->name + "' has no Animator");
                break;
            }
            animator->Play(clip.state);
            if (Interrupted(id))
                return false;
        }
    }
    // Signals of all tracks in time order; each once per play.
    struct Due {
        double time;
        size_t track, index;
    };
    std::vector<Due> due;
    for (size_t i = 0; i < s.tracks.size(); ++i)
        for (size_t k = 0; k < s.tracks[i].signals.size(); ++k)
            if (!_fired[i][k] && InSpan(s.tracks[i].signals[k].time, from, to, includeFrom))
                due.push_back({s.tracks[i].signals[k].time, i, k});
    // Signals at the same time keep the order of their tracks, then their order within the track.
    std::stable_sort(due.begin(), due.end(), [](const Due& a, const Due& b) { return a.time < b.time; });
    for (const Due& d : due) {
        // Marked before its reactions run, so an exception or interruption among them does not
        // leave the signal pending.
        _fired[d.track][d.index] = true;
        const std::string name = s.tracks[d.track].signals[d.index].name;
        // Counts by index and asks for the size each time, because a reaction that alters the list
        // would invalidate an iterator.
        for (size_t r = 0; r < reactions.size(); ++r) {
            if (reactions[r].signal != name)
                continue;
            BoundEvent reaction = reactions[r].reaction; // a callback may change the list
            Guarded(reaction, "reaction to signal '" + name + "'");
            if (Interrupted(id))
                return false;
        }
    }
    return true;
}

// Keeps a failing listener from breaking playback: a std::exception is logged and the caller goes
// on as if the event had run. Other thrown types pass through.
void SequenceDirector::Guarded(const BoundEvent& event, const std::string& what) {
    try {
        event.Invoke();
    } catch (const std::exception& e) {
        Log::Error("SequenceDirector: {} on '{}' failed: {}", what,
                   GetGameObject() ? GetGameObject()->name : "", e.what());
    }
}

} // namespace engine
