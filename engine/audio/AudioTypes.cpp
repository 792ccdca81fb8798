#include "engine/audio/AudioTypes.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"

namespace engine {

void RegisterAudioTypes() {
    RegisterComponent<AudioSource, Behaviour>("AudioSource");
    RegisterComponent<AudioListener, Component>("AudioListener");
}

} // namespace engine
