#include "engine/ui/Selectable.h"

#include "engine/serialize/Reflect.h"
#include "engine/ui/Graphic.h"

namespace engine {

void Selectable::SetInteractable(bool interactable) {
    _interactable = interactable;
    if (!interactable)
        _pressed = false;
    RefreshLook();
}

bool Selectable::IsInteractable() const {
    return _interactable && IsActiveAndEnabled();
}

bool Selectable::IsPressed() const {
    return _pressed && IsInteractable();
}

Selectable::State Selectable::CurrentState() const {
    if (!IsInteractable())
        return State::Disabled;
    return _pressed ? State::Pressed : State::Normal;
}

Graphic* Selectable::TargetGraphic() const {
    if (Graphic* g = targetGraphic.Get())
        return g;
    return GetComponent<Graphic>();
}

void Selectable::OnPointerDown(const PointerEvent&) {
    if (!IsInteractable())
        return;
    _pressed = true;
    RefreshLook();
}

void Selectable::OnPointerUp(const PointerEvent&) {
    _pressed = false;
    RefreshLook();
}

void Selectable::OnEnable() {
    RefreshLook();
}

void Selectable::OnDisable() {
    _pressed = false;
    if (Graphic* g = TargetGraphic())
        g->tint = normalColor;
}

void Selectable::RefreshLook() {
    Graphic* g = TargetGraphic();
    if (!g)
        return;
    switch (CurrentState()) {
    case State::Normal:
        g->tint = normalColor;
        break;
    case State::Pressed:
        g->tint = pressedColor;
        break;
    case State::Disabled:
        g->tint = disabledColor;
        break;
    }
}

void Selectable::Reflect(TypeBuilder<Selectable>& t) {
    t.Field("interactable", &Selectable::_interactable)
        .Field("normalColor", &Selectable::normalColor)
        .Field("pressedColor", &Selectable::pressedColor)
        .Field("disabledColor", &Selectable::disabledColor)
        .Field("targetGraphic", &Selectable::targetGraphic)
        .Method("SetInteractable", &Selectable::SetInteractable);
}

} // namespace engine
