/*
 * Registers the audio components by name, each with its base type: AudioSource and Footsteps as
 * Behaviours, AudioListener directly as a Component.
 */
#include "engine/audio/AudioTypes.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Footsteps.h"
#include "engine/serialize/Reflect.h"

namespace engine {

void RegisterAudioTypes() {
    RegisterComponent<AudioSource, Behaviour>("AudioSource");
    RegisterComponent<Footsteps, Behaviour>("Footsteps");
    RegisterComponent<AudioListener, Component>("AudioListener");
}

} // namespace engine
