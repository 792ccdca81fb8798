/*
 * Passes a line's text and portrait to the typewriter and sets what the next button does. The two
 * setters only hand over their values, and typing starts with ShowDialogue. Without a typewriter
 * the setters do nothing, and ShowDialogue logs the error.
 */
#include "game/activities/DialoguesPanel.h"

#include "engine/core/Log.h"
#include "engine/serialize/Reflect.h"
#include "engine/ui/Button.h"
#include "game/activities/TypeDialouge.h"

namespace game {

void DialoguesPanel::ShowDialogue() {
    if (typeDialogue)
        typeDialogue->StartTypeWriter();
    else
        engine::Log::Error("DialoguesPanel: '{}' has no typewriter", GetName());
}

void DialoguesPanel::SetCharacterRender(std::string sprite) {
    if (typeDialogue)
        typeDialogue->SetRenderSprite(std::move(sprite));
}

void DialoguesPanel::SetDialogueString(std::string dialogue) {
    if (typeDialogue)
        typeDialogue->SetDialogueString(std::move(dialogue));
}

void DialoguesPanel::SetNextBtnListener(std::function<void()> action) {
    if (!nextBtn) {
        engine::Log::Error("DialoguesPanel: '{}' has no next button", GetName());
        return;
    }
    // The event keeps bindings and listeners separately, so both are emptied. Otherwise actions
    // from earlier lines would pile up and one click would run them all.
    nextBtn->onClick.bindings.clear();
    nextBtn->onClick.RemoveAllListeners();
    // An empty function is allowed and leaves the button with no action.
    if (action)
        nextBtn->onClick.AddListener(std::move(action));
}

void DialoguesPanel::Reflect(engine::TypeBuilder<DialoguesPanel>& t) {
    t.Field("typeDialogue", &DialoguesPanel::typeDialogue)
        .Field("nextBtn", &DialoguesPanel::nextBtn)
        .Method("ShowDialogue", &DialoguesPanel::ShowDialogue)
        .Method("SetCharacterRender", &DialoguesPanel::SetCharacterRender)
        .Method("SetDialogueString", &DialoguesPanel::SetDialogueString);
}

} // namespace game
