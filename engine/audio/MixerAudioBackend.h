#pragma once

#include "engine/audio/AudioBackend.h"

#include <string>
#include <unordered_map>
#include <vector>

struct Mix_Chunk;

namespace engine {

// Plays voices on SDL2_mixer channels, one voice per channel; channels are
// added when all are busy. A voice plays while its channel does. A clip not
// yet decoded is put first on the decoding thread and its voice waits (and
// counts as playing) until the first frame after it is ready, so that no
// frame stops for a long piece of music.
class MixerAudioBackend final : public AudioBackend {
public:
    // Opens the sound device through SDL's current audio driver; null with
    // the reason when it cannot be opened.
    static std::unique_ptr<MixerAudioBackend> Open(std::string& error);
    ~MixerAudioBackend() override;
    MixerAudioBackend(const MixerAudioBackend&) = delete;
    MixerAudioBackend& operator=(const MixerAudioBackend&) = delete;

    const char* Name() const override { return _name.c_str(); }
    uint32_t Start(const std::shared_ptr<const AudioClip>& clip, float gain, bool loop,
                   uint64_t frame) override;
    void Stop(uint32_t voice) override;
    void StopAll() override;
    bool IsPlaying(uint32_t voice) const override;
    void SetGain(uint32_t voice, float gain) override;
    float Gain(uint32_t voice) const override;
    void Advance(double realSeconds, uint64_t frame) override;
    void SetPaused(bool paused) override;

private:
    struct Channel {
        uint32_t voice = 0;
        Mix_Chunk* chunk = nullptr;
        std::shared_ptr<const AudioClip> clip; // keeps the samples alive while they play
        std::vector<uint8_t> converted;        // samples in the device format, when it differs
        float gain = 0.0f;
    };

    // A voice whose clip is being decoded.
    struct Waiting {
        uint32_t voice = 0;
        std::shared_ptr<const AudioClip> clip;
        float gain = 0.0f;
        bool loop = false;
    };

    MixerAudioBackend() = default;
    // Plays a decoded clip on a channel as this voice; false (logged) when it cannot.
    bool Play(const std::shared_ptr<const AudioClip>& clip, float gain, bool loop, uint32_t voice);
    Waiting* WaitingVoice(uint32_t voice);
    const Waiting* WaitingVoice(uint32_t voice) const;
    int FreeChannel();
    void Release(int channel);
    int ChannelOf(uint32_t voice) const;

    std::string _name;
    int _frequency = 0;
    uint16_t _format = 0;
    int _outputChannels = 0;
    std::vector<Channel> _channels;
    std::unordered_map<uint32_t, int> _voiceChannel;
    std::vector<Waiting> _waiting;
};

} // namespace engine
