#pragma once

#include "engine/core/Ref.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class AudioClip;
class AudioSource;

// The world's sounding sources. Once per frame it advances the backend by the
// frame's unscaled time (sound ignores the time scale) and brings each
// source's voices up to date: ended voices go, gains follow volume changes.
class AudioSystem {
public:
    AudioSystem();
    // The current world's system.
    static AudioSystem& Current();

    uint32_t Start(const std::shared_ptr<const AudioClip>& clip, float gain, bool loop);
    // A source with voices; it is kept up to date until they end.
    void Track(AudioSource& source);
    void SyncAll();

private:
    void Frame();
    std::vector<Ref<AudioSource>> _sources;
};

} // namespace engine
