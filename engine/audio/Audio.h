#pragma once

#include "engine/audio/AudioBackend.h"

namespace engine {

// The process's sound output. Until Init it is silent.
class Audio {
public:
    // Headless: the silent backend. Otherwise SDL2_mixer on the platform's
    // device; with no device, SDL's dummy driver; failing that, silence.
    // Each fallback is logged. Calling it again replaces the backend.
    static void Init(bool headless);
    // Stops every voice and goes back to the silent backend.
    static void Shutdown();
    static AudioBackend& Backend();
    static bool IsSilent();
    // Every sound held (the game went to the background) or let go on; it
    // holds for backends opened later too.
    static void SetPaused(bool paused);
};

} // namespace engine
