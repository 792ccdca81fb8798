#include "game/activities/TypeDialouge.h"

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <algorithm>

namespace game {

namespace {

// The length of the UTF-8 sequence that starts with this byte, so that a
// character of several bytes is typed whole.
size_t SequenceLength(unsigned char lead) {
    if (lead < 0x80)
        return 1;
    if ((lead >> 5) == 0x6)
        return 2;
    if ((lead >> 4) == 0xE)
        return 3;
    if ((lead >> 3) == 0x1E)
        return 4;
    return 1;
}

} // namespace

void TypeDialouge::Start() {
    if (autoStart)
        StartTypeWriter();
}

void TypeDialouge::StartTypeWriter() {
    if (img)
        img->SetSprite(renderSprite);
    dialogueStarted.Invoke();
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
    for (size_t i = 0; i < text.size();) {
        const size_t n = std::min(SequenceLength(static_cast<unsigned char>(text[i])), text.size() - i);
        if (txt)
            txt->text += text.substr(i, n);
        i += n;
        co_await engine::WaitForSeconds{kCharacterSeconds};
    }
    co_await engine::WaitForSeconds{kHoldSeconds};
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
