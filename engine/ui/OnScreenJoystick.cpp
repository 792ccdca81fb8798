/*
 * Converts a pointer's position into two input axes and a knob offset. The press claims the stick
 * and sets a value at once, drags by the same pointer update it, and release or disabling returns
 * it to zero.
 */
#include "engine/ui/OnScreenJoystick.h"

#include "engine/input/Input.h"
#include "engine/serialize/Reflect.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <glm/geometric.hpp>

namespace engine {

void OnScreenJoystick::OnPointerDown(const PointerEvent& event) {
    if (_held)
        return;
    _held = true;
    _pointerId = event.pointerId;
    Follow(event.position);
}

void OnScreenJoystick::OnDrag(const PointerEvent& event) {
    if (_held && event.pointerId == _pointerId)
        Follow(event.position);
}

void OnScreenJoystick::OnPointerUp(const PointerEvent& event) {
    if (_held && event.pointerId == _pointerId)
        Release();
}

void OnScreenJoystick::Follow(glm::vec2 screenPoint) {
    auto* rect = GetComponent<RectTransform>();
    if (!rect)
        return;
    UiRect area = rect->GetWorldRect();
    float r = radius > 0.0f ? radius : 0.5f * std::min(area.width, area.height);
    // Guards the division below when the rect has no area.
    if (r <= 0.0f)
        return;
    glm::vec2 offset = rect->ScreenToCanvas(screenPoint) - area.Center();
    // With a radius of 50, an offset of (60, 80) gives (1.2, 1.6), of length 2, which is cut to
    // (0.6, 0.8): the direction is kept.
    glm::vec2 value = offset / r;
    if (float length = glm::length(value); length > 1.0f)
        value /= length;
    Write(value);
    if (RectTransform* k = knob.Get()) {
        glm::vec2 scale = rect->CanvasScale();
        // The knob is placed in the stick's own units, so canvas units are divided by the scale:
        // 30 at scale 2 becomes 15.
        k->anchoredPosition = {scale.x != 0.0f ? value.x * r / scale.x : 0.0f,
                               scale.y != 0.0f ? value.y * r / scale.y : 0.0f};
    }
}

void OnScreenJoystick::Release() {
    bool was = _held;
    _held = false;
    if (RectTransform* k = knob.Get())
        k->anchoredPosition = glm::vec2(0.0f);
    // Disabling a stick nobody holds leaves the axes untouched.
    if (was)
        Write(glm::vec2(0.0f));
}

void OnScreenJoystick::Write(glm::vec2 value) {
    _value = value;
    Input::SetScreenAxis(horizontalAxis, value.x);
    Input::SetScreenAxis(verticalAxis, value.y);
}

void OnScreenJoystick::Reflect(TypeBuilder<OnScreenJoystick>& t) {
    t.Field("horizontalAxis", &OnScreenJoystick::horizontalAxis)
        .Field("verticalAxis", &OnScreenJoystick::verticalAxis)
        .Field("radius", &OnScreenJoystick::radius)
        .Field("knob", &OnScreenJoystick::knob);
}

} // namespace engine
