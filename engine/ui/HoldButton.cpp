/*
 * Mirrors a pointer press into a named input button. Release is shared by pointer up and
 * disabling, and does nothing when not held.
 */
#include "engine/ui/HoldButton.h"

#include "engine/input/Input.h"
#include "engine/serialize/Reflect.h"

namespace engine {

void HoldButton::OnPointerDown(const PointerEvent& event) {
    // Keeps a second finger from replacing the owner, whose release would then be ignored.
    if (_held)
        return;
    _held = true;
    _pointerId = event.pointerId;
    Input::SetScreenButton(button, true);
}

void HoldButton::OnPointerUp(const PointerEvent& event) {
    if (event.pointerId == _pointerId)
        Release();
}

void HoldButton::Release() {
    if (!_held)
        return;
    _held = false;
    Input::SetScreenButton(button, false);
}

void HoldButton::Reflect(TypeBuilder<HoldButton>& t) {
    t.Field("button", &HoldButton::button);
}

} // namespace engine
