/*
 * Owns the process's one audio backend and replaces it on Init and Shutdown. It starts as the
 * silent backend, so Backend() has an object to return before Init. The pause flag lives outside
 * the backend, which lets Init hand it to the one it has just opened.
 */
#include "engine/audio/Audio.h"

#include "engine/audio/ClipDecoder.h"
#include "engine/audio/MixerAudioBackend.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/Log.h"

#include <SDL.h>

namespace engine {
namespace {

std::unique_ptr<AudioBackend>& Current() {
    static std::unique_ptr<AudioBackend> backend = std::make_unique<SilentAudioBackend>();
    return backend;
}

bool gPaused = false;

std::unique_ptr<AudioBackend> OpenDevice() {
    std::string error;
    if (auto mixer = MixerAudioBackend::Open(error))
        return mixer;
    Log::Info("audio: no sound device ({}); trying the dummy driver", error);
    // Override priority makes this hint win over an SDL_AUDIODRIVER environment variable, so the
    // second Open gets the dummy driver and not the one that has just failed.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    if (auto mixer = MixerAudioBackend::Open(error))
        return mixer;
    Log::Error("audio: cannot open the dummy driver either ({}); sound is off", error);
    return std::make_unique<SilentAudioBackend>();
}

} // namespace

void Audio::Init(bool headless) {
    Current().reset(); // closes a device before another one is opened
    Current() = headless ? std::make_unique<SilentAudioBackend>() : OpenDevice();
    Current()->SetPaused(gPaused);
    Log::Info("audio: {}", Current()->Name());
}

void Audio::Shutdown() {
    ClipDecoder::Shared().Stop();
    Current() = std::make_unique<SilentAudioBackend>();
}

AudioBackend& Audio::Backend() {
    return *Current();
}

void Audio::SetPaused(bool paused) {
    gPaused = paused;
    Current()->SetPaused(paused);
}

bool Audio::IsSilent() {
    return dynamic_cast<SilentAudioBackend*>(Current().get()) != nullptr;
}

} // namespace engine
