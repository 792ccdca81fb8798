/*
 * Loads sequences from their serialized fields and rejects broken ones. The field readers of a
 * Sequence store their values and queue a single Check, which runs after loading has filled the
 * object and turns the first problem found into a LoadError. Code that plays a sequence can then
 * rely on what Check establishes: known track kinds, finite times that are not negative, and named
 * signals.
 */
#include "engine/animation/Sequence.h"

#include "engine/serialize/Reflect.h"

#include <cmath>
#include <fmt/format.h>

namespace engine {
namespace {

// Lets a clip end at 6.00005 s in a sequence of 6 s, where adding start and duration as floats may
// land just past the end.
constexpr float kSlack = 1e-4f; // rounding of authored times

const char* KindName(SequenceTrackKind kind) {
    switch (kind) {
    case SequenceTrackKind::Animation:
        return "Animation";
    case SequenceTrackKind::Activation:
        return "Activation";
    case SequenceTrackKind::Signal:
        return "Signal";
    }
    return "unknown";
}

bool KnownKind(SequenceTrackKind kind) {
    return kind == SequenceTrackKind::Animation || kind == SequenceTrackKind::Activation ||
           kind == SequenceTrackKind::Signal;
}

} // namespace

void SequenceClip::Reflect(TypeBuilder<SequenceClip>& t) {
    t.Field("start", &SequenceClip::start)
        .Field("duration", &SequenceClip::duration)
        .Field("state", &SequenceClip::state);
}

void SequenceSignal::Reflect(TypeBuilder<SequenceSignal>& t) {
    t.Field("time", &SequenceSignal::time).Field("name", &SequenceSignal::name);
}

void SequenceTrack::Reflect(TypeBuilder<SequenceTrack>& t) {
    t.Field("name", &SequenceTrack::name)
        .Field("kind", &SequenceTrack::kind)
        .Field("clips", &SequenceTrack::clips)
        .Field("signals", &SequenceTrack::signals);
}

void Sequence::Reflect(TypeBuilder<Sequence>& t) {
    // Both fields are read, then the whole is checked once, whatever the order.
    auto checked = [&t](const char* key, auto member) {
        t.Info().fields.push_back(MakeField(key, [member](void* self, const JsonValue& j, LoadContext& ctx) {
            Sequence& s = *static_cast<Sequence*>(self);
            codec::Read(s.*member, j, ctx);
            // The first field to be read queues the check, the second finds the flag set. The flag
            // is not cleared afterwards.
            if (s._checkQueued)
                return;
            s._checkQueued = true;
            // Holds references to the sequence and the context, so both must stay in place until
            // the deferred calls have run.
            ctx.Defer([&s, &ctx] {
                std::string error;
                if (!s.Check(error))
                    throw LoadError(ctx.file + ": " + error);
            });
        }));
    };
    checked("duration", &Sequence::duration);
    checked("tracks", &Sequence::tracks);
}

int Sequence::FindTrack(std::string_view name) const {
    for (size_t i = 0; i < tracks.size(); ++i)
        if (tracks[i].name == name)
            return int(i);
    return -1;
}

// Stops at the first problem, so `error` names one place at a time and is left untouched on
// success.
bool Sequence::Check(std::string& error) const {
    auto fail = [&error](std::string text) {
        error = std::move(text);
        return false;
    };
    // Written as a negated comparison so that NaN fails too; infinity is caught by isfinite.
    if (!(duration >= 0.0f) || !std::isfinite(duration))
        return fail("duration: must be 0 or more seconds");
    for (size_t i = 0; i < tracks.size(); ++i) {
        const SequenceTrack& track = tracks[i];
        // Comes first because the tests below treat every kind other than Signal as a track of
        // clips.
        if (!KnownKind(track.kind))
            return fail(fmt::format("tracks[{}].kind: unknown track kind {}", i, int(track.kind)));
        const bool signalTrack = track.kind == SequenceTrackKind::Signal;
        if (signalTrack && !track.clips.empty())
            return fail(fmt::format("tracks[{}].clips: a Signal track has signals, not clips", i));
        if (!signalTrack && !track.signals.empty())
            return fail(fmt::format("tracks[{}].signals: an {} track has clips, not signals", i,
                                    KindName(track.kind)));
        for (size_t k = 0; k < track.clips.size(); ++k) {
            const SequenceClip& c = track.clips[k];
            // A duration of 0 is allowed: such a clip still starts an animation, but an activation
            // track never shows its object for it.
            if (!(c.start >= 0.0f) || !(c.duration >= 0.0f) || !std::isfinite(c.End()))
                return fail(
                    fmt::format("tracks[{}].clips[{}]: start and duration must not be negative", i, k));
            if (c.End() > duration + kSlack)
                return fail(fmt::format("tracks[{}].clips[{}]: ends at {} s, after the sequence's {} s", i, k,
                                        c.End(), duration));
            if (track.kind == SequenceTrackKind::Animation && c.state.empty())
                return fail(fmt::format("tracks[{}].clips[{}].state: an animation clip needs a state", i, k));
        }
        for (size_t k = 0; k < track.signals.size(); ++k) {
            const SequenceSignal& s = track.signals[k];
            if (s.name.empty())
                return fail(fmt::format("tracks[{}].signals[{}].name: a signal needs a name", i, k));
            // NaN fails the first comparison and infinity the second, so no isfinite is needed.
            if (!(s.time >= 0.0f) || s.time > duration + kSlack)
                return fail(
                    fmt::format("tracks[{}].signals[{}].time: must be within 0 to {} s", i, k, duration));
        }
    }
    return true;
}

} // namespace engine
