#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"

#include <cstdint>
#include <vector>

namespace engine {

// Plays a clip on its object. Volume is 0..1 and is scaled by the listener's
// master volume. Changing the clip stops what the source was playing; loop
// takes effect at the next Play. Disabling the source stops it.
class AudioSource : public Behaviour {
public:
    AudioSource() = default;
    // A copy has the settings, not the playing voices.
    AudioSource(const AudioSource& other);
    ~AudioSource() override;

    AudioClipRef clip;
    float volume = 1.0f;
    bool loop = false;
    bool playOnAwake = true;
    bool mute = false;

    // The clip from its start, cutting off what the source was playing.
    void Play();
    // Stops the clip and every one-shot.
    void Stop();
    // The clip or a one-shot is playing.
    bool IsPlaying() const;
    // Plays a clip over whatever is playing, once, at volume x volumeScale.
    void PlayOneShot(const AudioClipRef& oneShot, float volumeScale = 1.0f);
    void PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1.0f);

    void OnEnable() override;
    void OnDisable() override;

    // For the audio system: drops ended voices and applies the current gain.
    void Sync();
    bool HasVoices() const { return _voice != 0 || !_oneShots.empty(); }
    // The gain a voice of this source plays at: volume x master, 0 when muted.
    float Gain() const;

    static void Reflect(TypeBuilder<AudioSource>& t);

private:
    struct OneShot {
        uint32_t voice;
        float scale;
    };
    bool ClipIsCurrent() const { return clip.asset.get() == _voiceClip.get(); }

    uint32_t _voice = 0;
    std::shared_ptr<const AudioClip> _voiceClip;
    std::vector<OneShot> _oneShots;
};

} // namespace engine
