/*
 * Routes pointer clicks and direct calls through Click, so one interactable check covers both
 * before onClick fires.
 */
#include "engine/ui/Button.h"

#include "engine/serialize/Reflect.h"

namespace engine {

void Button::Click() {
    if (IsInteractable())
        onClick.Invoke();
}

void Button::OnPointerClick(const PointerEvent&) {
    Click();
}

void Button::Reflect(TypeBuilder<Button>& t) {
    t.Field("onClick", &Button::onClick);
}

} // namespace engine
