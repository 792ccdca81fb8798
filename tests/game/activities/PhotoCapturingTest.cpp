// The selfie's zoom and capture on a photo camera and slider built in code;
// frames of 1/64 s make the capture's two seconds exact.

#include "game/activities/PhotoCapturing.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "game/GameTypes.h"

#include <gtest/gtest.h>

using namespace game;

namespace {

constexpr double kFrame = 1.0 / 64;

class PhotoCapturingTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterGameTypes(); }

    void SetUp() override {
        engine::Prefs::UseMemory();
        // The references are filled in before the batch ends and the first step runs.
        world.BeginBatch();
        photo = engine::GameObject::Create("Selfie")->AddComponent<PhotoCapturing>();
        camera = engine::GameObject::Create("PhotoCamera")->AddComponent<engine::Camera>();
        engine::GameObject* sliderObject = engine::GameObject::Create("Zoom");
        sliderObject->AddComponent<engine::RectTransform>();
        slider = sliderObject->AddComponent<engine::Slider>();
        // Reads the photo member at the moment of the call, so a test that puts another component
        // there has the same slider drive the new one.
        slider->onValueChanged.AddListener([this](float) { photo->ZoomCamera(); });
        capture = engine::GameObject::Create("CaptureBtn");
        capture->SetActive(false);
        cameraPanel = engine::GameObject::Create("CameraPanel");
        photoPanel = engine::GameObject::Create("PhotoPanel");
        photoPanel->SetActive(false);
        photo->photoCamera = camera;
        photo->zoomSlider = slider;
        photo->captureBtn = capture;
        photo->cameraPanel = cameraPanel;
        photo->photoPanel = photoPanel;
        // Stays at -1 until the event comes, so a negative value means the capture has not ended.
        photo->onCapturingEnds.AddListener([this] { endedAt = world.GetTime().time; });
        world.EndBatch();
        world.Step(kFrame);
    }

    // The button takes the slider's place, so both halves of the swap must hold.
    bool CaptureShown() const { return capture->ActiveSelf() && !slider->GetGameObject()->ActiveSelf(); }

    engine::World world;
    PhotoCapturing* photo = nullptr;
    engine::Camera* camera = nullptr;
    engine::Slider* slider = nullptr;
    engine::GameObject* capture = nullptr;
    engine::GameObject* cameraPanel = nullptr;
    engine::GameObject* photoPanel = nullptr;
    double endedAt = -1.0;
};

TEST_F(PhotoCapturingTest, EachStepZoomsByTheSlidersValueAndCloseEnoughShowsTheCaptureButton) {
    struct Step {
        float value;
        float fieldOfView; // after the step
        bool captureShown;
    };
    camera->fieldOfView = 30.0f;
    // The rows build on each other, since the view and the last slider value carry over: 29.8 less
    // 0.7 is 29.1, less 0.75 is 28.35, then a move down to 0.5 adds 0.5 and gives 28.85. The view
    // stays above 27 throughout, which leaves the slider's value as the reason for the button in
    // the last row.
    const Step steps[] = {
        {0.1f, 29.9f, false}, // up: narrower by 0.1
        {0.2f, 29.7f, false}, // up again: by 0.2, not by the 0.1 it moved
        {0.1f, 29.8f, false}, // back down: wider by the new, lower value
        {0.7f, 29.1f, false},   {0.75f, 28.35f, false}, {0.5f, 28.85f, false},
        {0.79f, 28.06f, false}, {0.8f, 27.26f, true}, // 0.8 is close enough, whatever the view
    };
    for (const Step& s : steps) {
        SCOPED_TRACE("slider at " + std::to_string(s.value));
        slider->SetValue(s.value);
        EXPECT_FLOAT_EQ(photo->LastZoomValue(), s.value);
        // The tolerance covers the float rounding that builds up over the steps.
        EXPECT_NEAR(camera->fieldOfView, s.fieldOfView, 1e-4);
        EXPECT_EQ(CaptureShown(), s.captureShown);
    }
}

TEST_F(PhotoCapturingTest, ANarrowViewOrAJumpShowsTheCaptureButtonAtTheFirstChange) {
    struct Case {
        float startView, value;
        bool captureShown;
    };
    // The view counts after the zoom: 25 less 0.05 is 24.95 and shows the button, 25.2 less 0.1 is
    // 25.1 and does not. From 60 the view is still 59.05, so there the slider's 0.95 decides.
    for (Case c : {Case{25.0f, 0.05f, true}, Case{24.0f, 0.05f, true}, Case{25.2f, 0.1f, false},
                   Case{60.0f, 0.95f, true}}) {
        SCOPED_TRACE("view " + std::to_string(c.startView) + ", slider at " + std::to_string(c.value));
        // The case before may have swapped the slider for the button, so both are put back.
        slider->GetGameObject()->SetActive(true);
        capture->SetActive(false);
        // With a notification the listener would zoom through the previous case's component.
        slider->SetValueWithoutNotify(0.0f);
        // A new component has no last zoom value from the case before.
        photo = photo->GetGameObject()->AddComponent<PhotoCapturing>();
        photo->photoCamera = camera;
        photo->zoomSlider = slider;
        photo->captureBtn = capture;
        camera->fieldOfView = c.startView;
        slider->SetValue(c.value);
        EXPECT_EQ(CaptureShown(), c.captureShown);
    }
}

TEST_F(PhotoCapturingTest, ACaptureShowsThePhotoAtOnceAndEndsTwoSecondsLater) {
    photo->CapturePhoto();
    EXPECT_FALSE(cameraPanel->ActiveSelf());
    EXPECT_TRUE(photoPanel->ActiveSelf());
    const double start = world.GetTime().time;
    // 127 frames are 1.984375 s, one frame short of the end; the 128th makes exactly 2 s, so the
    // times can be compared without a tolerance.
    for (int i = 0; i < 127; ++i)
        world.Step(kFrame);
    EXPECT_LT(endedAt, 0.0);
    world.Step(kFrame);
    EXPECT_DOUBLE_EQ(endedAt - start, 2.0);
}

} // namespace
