#pragma once

#include "engine/ui/IPointerClickHandler.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/ValueEvent.h"

namespace engine {

// An on/off control flipped by a click; its graphic (a checkmark) is enabled
// while it is on, and onValueChanged gets every change.
class Toggle : public Selectable, public IPointerClickHandler {
public:
    Ref<Graphic> graphic;
    ValueEvent<bool> onValueChanged;

    bool IsOn() const { return _isOn; }
    // Notifies only when the state changes.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);

    void OnEnable() override;
    void OnPointerClick(const PointerEvent& event) override;

    static void Reflect(TypeBuilder<Toggle>& t);

private:
    void UpdateGraphic();

    bool _isOn = true;
};

} // namespace engine
