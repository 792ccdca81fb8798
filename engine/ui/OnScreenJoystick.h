#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/IDragHandler.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/ui/IPointerUpHandler.h"

#include <glm/vec2.hpp>
#include <string>

namespace engine {

class RectTransform;
template <class T>
class TypeBuilder;

// A stick on the screen: a pointer pressed inside its rect and dragged sets
// the two axes to its offset from the rect's centre over the radius, clamped
// to the unit circle (right and up positive). The axes hold their value
// while the pointer is down and go back to 0 when it is released or the
// stick is disabled. Only the pointer that pressed it moves it.
class OnScreenJoystick : public Behaviour,
                         public IPointerDownHandler,
                         public IPointerUpHandler,
                         public IDragHandler {
public:
    std::string horizontalAxis = "Horizontal";
    std::string verticalAxis = "Vertical";
    // Canvas units of full deflection; half the rect's smaller side when 0 or less.
    float radius = 0.0f;
    // Follows the clamped offset, when set (a child of the stick).
    Ref<RectTransform> knob;

    // The stick's value now, within the unit circle.
    glm::vec2 Value() const { return _value; }
    bool IsHeld() const { return _held; }

    void OnPointerDown(const PointerEvent& event) override;
    void OnPointerUp(const PointerEvent& event) override;
    void OnDrag(const PointerEvent& event) override;
    bool UsesDragThreshold() const override { return false; }
    void OnDisable() override { Release(); }

    static void Reflect(TypeBuilder<OnScreenJoystick>& t);

private:
    void Follow(glm::vec2 screenPoint);
    void Release();
    void Write(glm::vec2 value);

    glm::vec2 _value{0.0f};
    bool _held = false;
    int _pointerId = 0;
};

} // namespace engine
