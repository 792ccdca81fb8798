#pragma once

#include "engine/core/Behaviour.h"
#include "engine/input/Input.h"
#include "engine/ui/IDragHandler.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/ui/IPointerUpHandler.h"

#include <string>

namespace engine {

template <class T>
class TypeBuilder;

// A touch area that turns the camera: a pointer dragged on it adds its
// movement in pixels times the sensitivity to the two axes for the next frame
// only (right and up positive), as a mouse drag does. One pointer at a time.
class CameraPad : public Behaviour,
                  public IPointerDownHandler,
                  public IPointerUpHandler,
                  public IDragHandler {
public:
    std::string horizontalAxis = "Mouse X";
    std::string verticalAxis = "Mouse Y";
    // Axis units per pixel.
    float sensitivity = Input::kMouseSensitivity;

    bool IsHeld() const { return _held; }

    void OnPointerDown(const PointerEvent& event) override;
    void OnPointerUp(const PointerEvent& event) override;
    void OnDrag(const PointerEvent& event) override;
    bool UsesDragThreshold() const override { return false; }
    void OnDisable() override { _held = false; }

    static void Reflect(TypeBuilder<CameraPad>& t);

private:
    bool _held = false;
    int _pointerId = 0;
};

} // namespace engine
