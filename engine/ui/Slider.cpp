/*
 * Holds a number within a range and keeps the fill and handle anchors in step with it. Pointer
 * input becomes a fraction of the area's length, then a value, and goes through the same SetValue
 * that code uses. Each setter reads the old value first, changes its field and passes the old
 * value to Changed, which clamps, redraws and notifies if the result differs.
 */
#include "engine/ui/Slider.h"

#include "engine/core/GameObject.h"
#include "engine/serialize/Reflect.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ValueEventField.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

bool Reversed(Slider::Direction d) {
    return d == Slider::Direction::RightToLeft || d == Slider::Direction::TopToBottom;
}

int AxisOf(Slider::Direction d) {
    return d == Slider::Direction::LeftToRight || d == Slider::Direction::RightToLeft ? 0 : 1;
}

} // namespace

float Slider::Clamp(float value) const {
    // Content sets the fields in any order, so every read clamps.
    float lo = std::min(_minValue, _maxValue), hi = std::max(_minValue, _maxValue);
    // std::clamp would let a NaN through, as its comparisons are all false. The sorted bounds
    // above let minValue be larger than maxValue, and std::clamp needs them in order.
    if (std::isnan(value))
        value = lo;
    value = std::clamp(value, lo, hi);
    return _wholeNumbers ? std::round(value) : value;
}

float Slider::Value() const {
    return Clamp(_value);
}

void Slider::SetValue(float value) {
    Set(value, true);
}

void Slider::SetValueWithoutNotify(float value) {
    Set(value, false);
}

void Slider::Set(float value, bool notify) {
    float before = Value();
    _value = Clamp(value);
    if (notify)
        Changed(before);
    else
        UpdateVisuals();
}

void Slider::Changed(float before) {
    // A narrower range moves the stored value: lowering the maximum from 1 to 0.5 turns 0.8 into
    // 0.5 and reports it. Raising the maximum again does not bring 0.8 back.
    _value = Clamp(_value);
    UpdateVisuals();
    if (_value != before)
        onValueChanged.Invoke(_value);
}

float Slider::NormalizedValue() const {
    float span = _maxValue - _minValue;
    // The span keeps its sign, so a range from 10 down to 0 works: value 2.5 gives -7.5 / -10 =
    // 0.75. An empty range reads as 0 instead of dividing by zero.
    return span == 0.0f ? 0.0f : std::clamp((Value() - _minValue) / span, 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float normalized) {
    SetValue(_minValue + (_maxValue - _minValue) * std::clamp(normalized, 0.0f, 1.0f));
}

void Slider::SetMinValue(float value) {
    float before = Value();
    _minValue = value;
    Changed(before);
}

void Slider::SetMaxValue(float value) {
    float before = Value();
    _maxValue = value;
    Changed(before);
}

void Slider::SetWholeNumbers(bool whole) {
    float before = Value();
    _wholeNumbers = whole;
    Changed(before);
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    // Loaded fields may disagree with each other, so the value is brought into range here, without
    // an event.
    _value = Clamp(_value);
    UpdateVisuals();
}

void Slider::OnPointerDown(const PointerEvent& event) {
    Selectable::OnPointerDown(event);
    if (IsInteractable())
        SetFromPointer(event);
}

void Slider::OnDrag(const PointerEvent& event) {
    if (IsInteractable())
        SetFromPointer(event);
}

void Slider::SetFromPointer(const PointerEvent& event) {
    RectTransform* area = handleRect ? handleRect->ParentRect() : nullptr;
    if (!area && fillRect)
        area = fillRect->ParentRect();
    if (!area)
        area = GetComponent<RectTransform>();
    if (!area)
        return;
    UiRect rect = area->GetWorldRect();
    // Brings the pointer into canvas units, the space of the world rect it is compared with.
    glm::vec2 p = area->ScreenToCanvas(event.position);
    int axis = AxisOf(direction);
    float size = rect.Size()[axis];
    if (size <= 0.0f)
        return;
    float t = std::clamp((p[axis] - rect.Min()[axis]) / size, 0.0f, 1.0f);
    // On a RightToLeft slider, a press a quarter of the way from the left gives t = 0.25 and sets
    // 0.75.
    SetNormalizedValue(Reversed(direction) ? 1.0f - t : t);
}

void Slider::UpdateVisuals() {
    int axis = AxisOf(direction);
    float t = NormalizedValue();
    if (RectTransform* fill = fillRect.Get()) {
        // The fill grows from the starting end: at 0.3 it spans anchors 0 to 0.3, or 0.7 to 1 when
        // reversed.
        fill->anchorMin[axis] = Reversed(direction) ? 1.0f - t : 0.0f;
        fill->anchorMax[axis] = Reversed(direction) ? 1.0f : t;
    }
    if (RectTransform* handle = handleRect.Get()) {
        float at = Reversed(direction) ? 1.0f - t : t;
        // Equal anchors pin the handle to one point along the axis; the other axis is left alone.
        handle->anchorMin[axis] = at;
        handle->anchorMax[axis] = at;
    }
}

void Slider::Reflect(TypeBuilder<Slider>& t) {
    t.Field("direction", &Slider::direction)
        .Field("minValue", &Slider::_minValue)
        .Field("maxValue", &Slider::_maxValue)
        .Field("wholeNumbers", &Slider::_wholeNumbers)
        .Field("value", &Slider::_value)
        .Field("fillRect", &Slider::fillRect)
        .Field("handleRect", &Slider::handleRect)
        .Method("SetValue", &Slider::SetValue)
        .Method("SetNormalizedValue", &Slider::SetNormalizedValue);
    ValueEventField(t, "onValueChanged", &Slider::onValueChanged);
}

} // namespace engine
