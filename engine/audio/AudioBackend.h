#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

namespace engine {

class AudioClip;

// Where sources send their sounds. A voice is one playing clip; ids are
// unique across backends, so an id of a backend that was replaced simply
// reads as not playing. Main thread only.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    virtual const char* Name() const = 0;
    // Starts a clip at a gain (source volume times master volume) and returns
    // its voice, or 0 when it cannot play. frame is the world's frame count.
    virtual uint32_t Start(const std::shared_ptr<const AudioClip>& clip, float gain, bool loop,
                           uint64_t frame) = 0;
    virtual void Stop(uint32_t voice) = 0;
    virtual void StopAll() = 0;
    virtual bool IsPlaying(uint32_t voice) const = 0;
    virtual void SetGain(uint32_t voice, float gain) = 0;
    // The gain the voice plays at; 0 when it is not playing.
    virtual float Gain(uint32_t voice) const = 0;
    // Once per frame: realSeconds of unscaled time have passed in this frame.
    virtual void Advance(double realSeconds, uint64_t frame) = 0;
    // Holds every voice where it is (the window went to the background), or
    // lets them go on; voices started while paused wait too.
    virtual void SetPaused(bool paused) = 0;
    bool Paused() const { return _paused; }

protected:
    bool _paused = false;
    static uint32_t NextVoiceId() {
        static std::atomic<uint32_t> next{0};
        uint32_t id = ++next;
        return id ? id : ++next;
    }
};

} // namespace engine
