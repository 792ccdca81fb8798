/*
 * Derives a control's look from its state and eases the target graphic's tint towards it. The
 * pointer handlers and SetInteractable change the flags, and RefreshLook compares the resulting
 * colour with the one being faded to, starting a new fade only when they differ. Update advances
 * that fade. Enabling clears _looked, which makes the next refresh set the colour at once.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/serialize/Reflect.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

#include <algorithm>

namespace engine {

void Selectable::SetInteractable(bool interactable) {
    _interactable = interactable;
    // Drops a held press, so the control does not come back pressed when it is made interactable
    // again.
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

bool Selectable::IsHighlighted() const {
    return IsInteractable() && EventSystem::Current().IsHighlighted(GetGameObject());
}

Selectable::State Selectable::CurrentState() const {
    // The order is the priority: disabled hides a press, and a press hides the highlight.
    if (!IsInteractable())
        return State::Disabled;
    if (_pressed)
        return State::Pressed;
    return IsHighlighted() ? State::Highlighted : State::Normal;
}

Color Selectable::StateColor(State state) const {
    switch (state) {
    case State::Highlighted:
        return highlightedColor;
    case State::Pressed:
        return pressedColor;
    case State::Disabled:
        return disabledColor;
    case State::Normal:
        break;
    }
    return normalColor;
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
    // Shown in the look of its state at once, not faded in from the last one.
    _looked = false;
    RefreshLook();
}

void Selectable::OnDisable() {
    _pressed = false;
    _looked = false;
    // While disabled the graphic goes back to the normal colour, not disabledColor.
    if (Graphic* g = TargetGraphic())
        g->tint = normalColor;
}

void Selectable::Update() {
    // Polled each frame, since hover and focus live in the event system and can change without a
    // call to this class.
    RefreshLook();
    if (_fade >= 1.0f)
        return;
    // With a duration of 0.1 s and a frame of 0.025 s the fade gains 0.25, so it takes four
    // frames.
    _fade = fadeDuration > 0.0f ? std::min(1.0f, _fade + Time::UnscaledDeltaTime() / fadeDuration) : 1.0f;
    if (Graphic* g = TargetGraphic())
        g->tint = {_from.r + (_to.r - _from.r) * _fade, _from.g + (_to.g - _from.g) * _fade,
                   _from.b + (_to.b - _from.b) * _fade, _from.a + (_to.a - _from.a) * _fade};
}

void Selectable::RefreshLook() {
    Graphic* g = TargetGraphic();
    if (!g)
        return;
    Color target = StateColor(CurrentState());
    // Already at this colour or on the way to it; going on would restart the fade every frame and
    // it would never finish.
    if (_looked && target == _to)
        return;
    if (!_looked || fadeDuration <= 0.0f || !IsActiveAndEnabled()) {
        g->tint = _from = _to = target;
        _fade = 1.0f;
        _looked = true;
        return;
    }
    // Starts from the tint as it is now, so a state change in the middle of a fade causes no jump.
    _from = g->tint;
    _to = target;
    _fade = 0.0f;
}

void Selectable::Reflect(TypeBuilder<Selectable>& t) {
    t.Field("interactable", &Selectable::_interactable)
        .Field("normalColor", &Selectable::normalColor)
        .Field("pressedColor", &Selectable::pressedColor)
        .Field("disabledColor", &Selectable::disabledColor)
        .Field("highlightedColor", &Selectable::highlightedColor)
        .Field("targetGraphic", &Selectable::targetGraphic)
        .Field("fadeDuration", &Selectable::fadeDuration)
        .Field("cancels", &Selectable::cancels)
        .Field("navigable", &Selectable::navigable)
        .Method("SetInteractable", &Selectable::SetInteractable);
}

} // namespace engine
