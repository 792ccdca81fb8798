/*
 * Plays the focus sound through one shared reference to the UiSounds enabled last; without an
 * enabled one, a clip or an AudioSource, a focus move is silent.
 */
#include "engine/ui/UiSounds.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Ref.h"
#include "engine/serialize/Reflect.h"

namespace engine {
namespace {

Ref<UiSounds>& Heard() {
    static Ref<UiSounds> heard;
    return heard;
}

} // namespace

void UiSounds::FocusMoved() {
    UiSounds* sounds = Heard().Get();
    if (!sounds || !sounds->IsActiveAndEnabled() || !sounds->focusClip)
        return;
    if (auto* source = sounds->GetComponent<AudioSource>())
        source->PlayOneShot(sounds->focusClip, sounds->volume);
}

void UiSounds::OnEnable() {
    Heard() = this;
}

void UiSounds::OnDisable() {
    // Another UiSounds may have taken over since, and disabling this one must not silence it.
    if (Heard().Get() == this)
        Heard() = Ref<UiSounds>();
}

void UiSounds::Reflect(TypeBuilder<UiSounds>& t) {
    t.Field("focusClip", &UiSounds::focusClip).Field("volume", &UiSounds::volume);
}

} // namespace engine
