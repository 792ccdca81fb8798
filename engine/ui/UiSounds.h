#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"

namespace engine {

template <class T>
class TypeBuilder;

// The interface's own small sounds, played on the AudioSource of its object:
// a soft tick when the keyboard or controller focus moves. The last one
// enabled is the one heard.
class UiSounds : public Behaviour {
public:
    AudioClipRef focusClip;
    float volume = 0.5f;

    // The focus moved: the tick, when a UiSounds is enabled.
    static void FocusMoved();

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(TypeBuilder<UiSounds>& t);
};

} // namespace engine
