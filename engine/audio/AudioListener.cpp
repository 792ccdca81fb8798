/*
 * Holds one master volume for the process; setting it also updates the current world's audio
 * system, if there is a world.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace engine {
namespace {
std::atomic<float> gVolume{1.0f};
} // namespace

void AudioListener::SetVolume(float volume) {
    // clamp would let NaN through, so it is refused here and the old volume stays.
    if (std::isnan(volume))
        return;
    gVolume = std::clamp(volume, 0.0f, 1.0f);
    if (World::HasCurrent())
        AudioSystem::Current().SyncAll();
}

float AudioListener::Volume() {
    return gVolume;
}

} // namespace engine
