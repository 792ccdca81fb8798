#pragma once

#include "engine/ui/IDragHandler.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/ValueEvent.h"

namespace engine {

class RectTransform;

// A value between minValue and maxValue set by pressing or dragging along
// its rect (the handle's parent rect when it has a handle, else the fill's
// parent, else its own). The value is always clamped (and rounded when
// wholeNumbers); onValueChanged gets every change. The fill and handle
// follow the value through their anchors.
class Slider : public Selectable, public IDragHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    Direction direction = Direction::LeftToRight;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    ValueEvent<float> onValueChanged;

    float Value() const;
    // Clamps (and rounds); notifies only when the value changes.
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    float NormalizedValue() const;
    void SetNormalizedValue(float normalized);

    float MinValue() const { return _minValue; }
    void SetMinValue(float value);
    float MaxValue() const { return _maxValue; }
    void SetMaxValue(float value);
    bool WholeNumbers() const { return _wholeNumbers; }
    void SetWholeNumbers(bool whole);

    void OnEnable() override;
    void OnPointerDown(const PointerEvent& event) override;
    void OnDrag(const PointerEvent& event) override;
    bool UsesDragThreshold() const override { return false; }

    static void Reflect(TypeBuilder<Slider>& t);

private:
    float Clamp(float value) const;
    void Set(float value, bool notify);
    // Clamps again and reports when the value is no longer the one before.
    void Changed(float before);
    void SetFromPointer(const PointerEvent& event);
    void UpdateVisuals();

    float _minValue = 0.0f;
    float _maxValue = 1.0f;
    bool _wholeNumbers = false;
    float _value = 0.0f;
};

} // namespace engine
