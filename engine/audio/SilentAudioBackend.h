#pragma once

#include "engine/audio/AudioBackend.h"

#include <unordered_map>
#include <vector>

namespace engine {

// Plays nothing but keeps each voice's playback time, so a voice plays for
// exactly its clip's length of real (unscaled) frame time and a looping one
// plays until stopped. For headless runs and tests.
class SilentAudioBackend final : public AudioBackend {
public:
    const char* Name() const override { return "silent"; }
    uint32_t Start(const std::shared_ptr<const AudioClip>& clip, float gain, bool loop,
                   uint64_t frame) override;
    void Stop(uint32_t voice) override { _voices.erase(voice); }
    void StopAll() override { _voices.clear(); }
    bool IsPlaying(uint32_t voice) const override { return _voices.count(voice) != 0; }
    void SetGain(uint32_t voice, float gain) override;
    float Gain(uint32_t voice) const override;
    void Advance(double realSeconds, uint64_t frame) override;
    void SetPaused(bool paused) override { _paused = paused; }

    // Seconds into the clip; 0 when the voice is not playing.
    double Position(uint32_t voice) const;

    struct VoiceState {
        uint32_t voice;
        double position;
        float gain;
        bool loop;
    };
    // The playing voices, oldest first.
    std::vector<VoiceState> Voices() const;

private:
    struct Voice {
        double length;
        double position = 0.0;
        float gain;
        bool loop;
        uint64_t startFrame;
    };
    std::unordered_map<uint32_t, Voice> _voices;
};

} // namespace engine
