/*
 * Types a line of dialogue into a text box one character at a time, with an event at each end of
 * the run. StartTypeWriter sets the picture, replaces a run still in progress and starts PlayText,
 * the coroutine that does the typing. The setters only store values, which the next
 * StartTypeWriter picks up.
 */
#include "game/activities/TypeDialouge.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/serialize/Reflect.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Utf8.h"
#include "game/frontend/SoundController.h"

namespace game {

void TypeDialouge::Start() {
    if (autoStart)
        StartTypeWriter();
}

void TypeDialouge::StartTypeWriter() {
    if (img)
        img->SetSprite(renderSprite);
    dialogueStarted.Invoke();
    // Two runs would append to the same text box, so the old one has to stop first.
    if (_typing)
        StopRoutine(_typing);
    _typing = StartRoutine(PlayText(dialogue));
}

void TypeDialouge::SetRenderSprite(std::string sprite) {
    renderSprite = std::move(sprite);
}

void TypeDialouge::SetDialogueString(std::string dialogueString) {
    dialogue = std::move(dialogueString);
}

engine::Routine TypeDialouge::PlayText(std::string text) {
    if (txt)
        txt->text.clear();
    // A soft blip every other letter while the line types, from the panel's own source.
    engine::AudioSource* voice = GetComponent<engine::AudioSource>();
    int letters = 0;
    for (size_t i = 0; i < text.size();) {
        const size_t n = engine::Utf8CharLength(text, i);
        if (txt)
            txt->text += text.substr(i, n);
        // Spaces are tested before the counter moves, so they don't shift the rhythm: in "a bc"
        // the blips fall on a and c.
        if (voice && voice->clip && text[i] != ' ' && letters++ % 2 == 0 && SoundController::IsSoundOn())
            voice->PlayOneShot(voice->clip, 0.6f);
        i += n;
        co_await engine::WaitForSeconds{kCharacterSeconds};
    }
    co_await engine::WaitForSeconds{kHoldSeconds};
    // Cleared before the event, so that a listener that starts the next line keeps its new handle.
    _typing = {};
    dialogueEnded.Invoke();
}

void TypeDialouge::Reflect(engine::TypeBuilder<TypeDialouge>& t) {
    t.Field("autoStart", &TypeDialouge::autoStart)
        .Field("img", &TypeDialouge::img)
        .Field("renderSprite", &TypeDialouge::renderSprite)
        .Field("txt", &TypeDialouge::txt)
        .Field("dialogue", &TypeDialouge::dialogue)
        .Field("dialogueStarted", &TypeDialouge::dialogueStarted)
        .Field("dialogueEnded", &TypeDialouge::dialogueEnded)
        .Method("StartTypeWriter", &TypeDialouge::StartTypeWriter)
        .Method("SetRenderSprite", &TypeDialouge::SetRenderSprite)
        .Method("SetDialogueString", &TypeDialouge::SetDialogueString);
}

} // namespace game
