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
// pointer is down on it, highlighted while the mouse hovers over it or it has
// the keyboard focus, and tinting its target graphic with the colour of its
// state, fading there over fadeDuration seconds of real time. A control that
// is not interactable still catches the pointer (nothing below it is
// pressed) but does nothing with it.
class Selectable : public Behaviour, public IPointerDownHandler, public IPointerUpHandler {
public:
    enum class State { Normal, Highlighted, Pressed, Disabled };

    Color normalColor = Color::White();
    // Over 1 it brightens the graphic.
    Color highlightedColor{1.25f, 1.25f, 1.25f, 1.0f};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    // The graphic tinted by the state; the Graphic on its own object when unset.
    Ref<Graphic> targetGraphic;
    float fadeDuration = 0.1f;
    // Escape and a controller's B press it when it is the top-most such control shown.
    bool cancels = false;
    // Reached by the keyboard and controller focus.
    bool navigable = true;

    bool Interactable() const { return _interactable; }
    void SetInteractable(bool interactable);
    // Interactable, enabled and active in the hierarchy.
    bool IsInteractable() const;
    bool IsPressed() const;
    bool IsHighlighted() const;
    State CurrentState() const;
    Color StateColor(State state) const;
    Graphic* TargetGraphic() const;

    void OnPointerDown(const PointerEvent& event) override;
    void OnPointerUp(const PointerEvent& event) override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    static void Reflect(TypeBuilder<Selectable>& t);

protected:
    // Starts the fade to the colour of the current state.
    void RefreshLook();

private:
    Color _from{}, _to{};
    float _fade = 1.0f; // 0..1 along the current fade
    bool _looked = false;
    bool _interactable = true;
    bool _pressed = false;
};

} // namespace engine
