/*
 * Turns the drag of one pointer into axis movement; the first pointer down owns the pad until it
 * lifts or the pad is disabled.
 */
#include "engine/ui/CameraPad.h"

#include "engine/serialize/Reflect.h"

namespace engine {

void CameraPad::OnPointerDown(const PointerEvent& event) {
    // A second finger must not take over the pad.
    if (_held)
        return;
    _held = true;
    _pointerId = event.pointerId;
}

void CameraPad::OnPointerUp(const PointerEvent& event) {
    if (event.pointerId == _pointerId)
        _held = false;
}

void CameraPad::OnDrag(const PointerEvent& event) {
    if (!_held || event.pointerId != _pointerId)
        return;
    // Screen y runs down; the axis runs up.
    Input::AddScreenAxisDelta(horizontalAxis, event.delta.x * sensitivity);
    // A drag 10 pixels up has delta.y -10 and adds +10 times the sensitivity.
    Input::AddScreenAxisDelta(verticalAxis, -event.delta.y * sensitivity);
}

void CameraPad::Reflect(TypeBuilder<CameraPad>& t) {
    t.Field("horizontalAxis", &CameraPad::horizontalAxis)
        .Field("verticalAxis", &CameraPad::verticalAxis)
        .Field("sensitivity", &CameraPad::sensitivity);
}

} // namespace engine
