#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/core/Ref.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/ui/IPointerUpHandler.h"

namespace engine {

class Graphic;
template <class T>
class TypeBuilder;

// A control the pointer can press: interactable or not, pressed while a
// pointer is down on it, and tinting its target graphic with the colour of
// its state. A control that is not interactable still catches the pointer
// (nothing below it is pressed) but does nothing with it.
class Selectable : public Behaviour, public IPointerDownHandler, public IPointerUpHandler {
public:
    enum class State { Normal, Pressed, Disabled };

    Color normalColor = Color::White();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    // The graphic tinted by the state; the Graphic on its own object when unset.
    Ref<Graphic> targetGraphic;

    bool Interactable() const { return _interactable; }
    void SetInteractable(bool interactable);
    // Interactable, enabled and active in the hierarchy.
    bool IsInteractable() const;
    bool IsPressed() const;
    State CurrentState() const;
    Graphic* TargetGraphic() const;

    void OnPointerDown(const PointerEvent& event) override;
    void OnPointerUp(const PointerEvent& event) override;
    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(TypeBuilder<Selectable>& t);

protected:
    void RefreshLook();

private:
    bool _interactable = true;
    bool _pressed = false;
};

} // namespace engine
