/*
 * Flips a stored flag on a click and mirrors it in the graphic's enabled state. Interactability
 * limits clicks only; code can set the state at any time.
 */
#include "engine/ui/Toggle.h"

#include "engine/serialize/Reflect.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ValueEventField.h"

namespace engine {

void Toggle::SetIsOn(bool on) {
    // Compared before the flag is overwritten; listeners run last, when state and graphic already
    // agree.
    bool changed = on != _isOn;
    SetIsOnWithoutNotify(on);
    if (changed)
        onValueChanged.Invoke(on);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    _isOn = on;
    UpdateGraphic();
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    UpdateGraphic();
}

void Toggle::OnPointerClick(const PointerEvent&) {
    if (IsInteractable())
        SetIsOn(!_isOn);
}

void Toggle::UpdateGraphic() {
    if (Graphic* g = graphic.Get(); g && g->IsEnabled() != _isOn)
        g->SetEnabled(_isOn);
}

void Toggle::Reflect(TypeBuilder<Toggle>& t) {
    t.Field("isOn", &Toggle::_isOn).Field("graphic", &Toggle::graphic).Method("SetIsOn", &Toggle::SetIsOn);
    ValueEventField(t, "onValueChanged", &Toggle::onValueChanged);
}

} // namespace engine
