#pragma once

#include "engine/core/Component.h"

namespace engine {

// Hears the scene. Its master volume (0..1) scales every source; it lasts for
// the run and is not saved.
class AudioListener : public Component {
public:
    static void SetVolume(float volume);
    static float Volume();
};

} // namespace engine
