#pragma once

#include "engine/core/BoundEvent.h"
#include "engine/ui/IPointerClickHandler.h"
#include "engine/ui/Selectable.h"

namespace engine {

// A control that invokes onClick (its content bindings, then the listeners
// added in code) when a pointer goes down and up on it while it is
// interactable.
class Button : public Selectable, public IPointerClickHandler {
public:
    BoundEvent onClick;

    // What a click does; nothing when it is not interactable.
    void Click();
    void OnPointerClick(const PointerEvent& event) override;

    static void Reflect(TypeBuilder<Button>& t);
};

} // namespace engine
