/*
 * Simulates playback by keeping a clock for each voice. Start records the clip's length and the
 * starting frame, and Advance adds real time, erasing voices that reach their end and wrapping
 * those that loop. A voice is playing exactly as long as it is in _voices, so the queries are
 * lookups in that map. While paused, the clocks stand still.
 */
#include "engine/audio/SilentAudioBackend.h"

#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
// Summed frame times drift (30 x 1/30 < 1); a voice that is this close to its end has ended.
constexpr double kEndTolerance = 1e-6;
} // namespace

uint32_t SilentAudioBackend::Start(const std::shared_ptr<const AudioClip>& clip, float gain, bool loop,
                                   uint64_t frame) {
    if (!clip || clip->Frames() == 0)
        return 0;
    uint32_t id = NextVoiceId();
    _voices.emplace(id, Voice{clip->Length(), 0.0, gain, loop, frame});
    return id;
}

void SilentAudioBackend::SetGain(uint32_t voice, float gain) {
    if (auto it = _voices.find(voice); it != _voices.end())
        it->second.gain = gain;
}

float SilentAudioBackend::Gain(uint32_t voice) const {
    auto it = _voices.find(voice);
    return it == _voices.end() ? 0.0f : it->second.gain;
}

double SilentAudioBackend::Position(uint32_t voice) const {
    auto it = _voices.find(voice);
    return it == _voices.end() ? 0.0 : it->second.position;
}

std::vector<SilentAudioBackend::VoiceState> SilentAudioBackend::Voices() const {
    std::vector<VoiceState> out;
    for (auto& [id, v] : _voices)
        out.push_back({id, v.position, v.gain, v.loop});
    // The map has no order of its own; sorting by id gives callers a stable one.
    std::sort(out.begin(), out.end(),
              [](const VoiceState& a, const VoiceState& b) { return a.voice < b.voice; });
    return out;
}

void SilentAudioBackend::Advance(double realSeconds, uint64_t frame) {
    if (_paused)
        return;
    for (auto it = _voices.begin(); it != _voices.end();) {
        Voice& v = it->second;
        // A voice started during this frame hears none of the time before it.
        if (v.startFrame != frame)
            v.position += realSeconds;
        if (v.position + kEndTolerance >= v.length) {
            if (!v.loop) {
                it = _voices.erase(it);
                continue;
            }
            // Takes off whole lengths: position 5 in a 2 second clip becomes 1. Within the
            // tolerance just below the end, the subtraction comes out slightly negative, so it is
            // held at 0.
            v.position =
                std::max(0.0, v.position - v.length * std::floor((v.position + kEndTolerance) / v.length));
        }
        ++it;
    }
}

} // namespace engine
