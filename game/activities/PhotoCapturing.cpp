/*
 * Drives the zoom slider and the capture step of taking a photo. ZoomCamera compares each slider
 * value with the last one to tell zooming in from zooming out, and brings up the capture button at
 * the end of the zoom. CapturePhoto then runs the closing sequence as a routine, so its wait does
 * not block the game.
 */
#include "game/activities/PhotoCapturing.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/ui/Slider.h"

namespace game {

void PhotoCapturing::ZoomCamera() {
    engine::Slider* slider = zoomSlider.Get();
    engine::Camera* camera = photoCamera.Get();
    if (!slider || !camera) {
        engine::Log::Error("PhotoCapturing: '{}' needs its slider and photo camera", GetName());
        return;
    }
    const float v = slider->Value();
    // From a field of view of 60, moving the slider from 0 to 0.2 and then 0.5 gives 59.8 and
    // 59.3; going back to 0.4 gives 59.7. An unchanged value does nothing.
    if (_lastZoomValue < v) {
        _lastZoomValue = v;
        camera->fieldOfView -= v;
    } else if (_lastZoomValue > v) {
        _lastZoomValue = v;
        camera->fieldOfView += v;
    }
    // Either limit is enough: many small steps can bring the field of view down to 25 before the
    // slider reaches 0.8.
    if (v >= CloseEnoughValue || camera->fieldOfView <= CloseEnoughFieldOfView) {
        slider->GetGameObject()->SetActive(false);
        if (engine::GameObject* button = captureBtn.Get())
            button->SetActive(true);
    }
}

void PhotoCapturing::CapturePhoto() {
    StartRoutine(DelayForEnd());
}

engine::Routine PhotoCapturing::DelayForEnd() {
    if (engine::GameObject* panel = cameraPanel.Get())
        panel->SetActive(false);
    if (engine::GameObject* panel = photoPanel.Get())
        panel->SetActive(true);
    co_await engine::WaitForSeconds{2.0f};
    onCapturingEnds.Invoke();
}

void PhotoCapturing::Reflect(engine::TypeBuilder<PhotoCapturing>& t) {
    t.Field("photoCamera", &PhotoCapturing::photoCamera)
        .Field("captureBtn", &PhotoCapturing::captureBtn)
        .Field("zoomSlider", &PhotoCapturing::zoomSlider)
        .Field("cameraPanel", &PhotoCapturing::cameraPanel)
        .Field("photoPanel", &PhotoCapturing::photoPanel)
        .Field("onCapturingEnds", &PhotoCapturing::onCapturingEnds)
        .Method("ZoomCamera", &PhotoCapturing::ZoomCamera)
        .Method("CapturePhoto", &PhotoCapturing::CapturePhoto);
}

} // namespace game
