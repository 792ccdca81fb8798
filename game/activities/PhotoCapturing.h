#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/BoundEvent.h"
#include "engine/serialize/Reflect.h"

namespace engine {
class Camera;
class Slider;
} // namespace engine

namespace game {

// The photo step of a selfie: the slider zooms the photo camera until the
// zoom is close enough, then the capture button shows; a capture swaps the
// camera screen for the photo screen and, 2 seconds later, fires
// onCapturingEnds. Each zoom step changes the field of view by the slider's
// value itself, not by how far it moved.
class PhotoCapturing : public engine::Behaviour {
public:
    static constexpr float CloseEnoughValue = 0.8f;
    static constexpr float CloseEnoughFieldOfView = 25.0f; // degrees

    engine::Ref<engine::Camera> photoCamera;
    engine::Ref<engine::GameObject> captureBtn;
    engine::Ref<engine::Slider> zoomSlider;
    engine::Ref<engine::GameObject> cameraPanel;
    engine::Ref<engine::GameObject> photoPanel;
    engine::BoundEvent onCapturingEnds;

    // The slider's value-changed action.
    void ZoomCamera();
    // The capture button's action.
    void CapturePhoto();

    float LastZoomValue() const { return _lastZoomValue; }

    static void Reflect(engine::TypeBuilder<PhotoCapturing>& t);

private:
    engine::Routine DelayForEnd();

    float _lastZoomValue = 0.0f;
};

} // namespace game
