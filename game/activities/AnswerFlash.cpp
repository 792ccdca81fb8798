/*
 * Colours and shows the flash panel with the marks, waits a second as a coroutine, then hides
 * both.
 */
#include "game/activities/AnswerFlash.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"

namespace game {
namespace {

void Show(engine::Ref<engine::GameObject>& object, bool flag) {
    if (engine::GameObject* go = object.Get())
        go->SetActive(flag);
}

} // namespace

// The references are taken by value because the coroutine still needs them after the wait.
engine::Routine FlashAnswer(engine::Ref<engine::Image> flash, engine::Color color,
                            engine::Ref<engine::GameObject> marks) {
    engine::Ref<engine::GameObject> panel;
    if (engine::Image* image = flash.Get()) {
        image->color = color;
        panel = image->GetGameObject();
    }
    Show(marks, true);
    Show(panel, true);
    co_await engine::WaitForSeconds{1.0f};
    // Show looks the object up again, so one that is gone by now is skipped.
    Show(marks, false);
    Show(panel, false);
}

} // namespace game
