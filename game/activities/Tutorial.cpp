/*
 * Teaches the controls one at a time by hiding parts of the HUD and giving them back in stages.
 * Init hides them and shows the joystick hint; FixedUpdate then goes from movement to camera to
 * sprint, sharing _time and _duration between the stages. EndTutorial records the finish and
 * restores what is left.
 */
#include "game/activities/Tutorial.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/serialize/Reflect.h"
#include "game/core/Controls.h"
#include "game/core/GamePlayUIManager.h"
#include "game/core/GamePrefs.h"

namespace game {

namespace {

// Empty references are passed over, so the hints still work when Init finds no screens or
// controls.
void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (object)
        object->SetActive(shown);
}

} // namespace

void Tutorial::Start() {
    Init();
}

void Tutorial::Init() {
    GamePlayUIManager* ui = GamePlayUIManager::Current();
    if (!ui) {
        engine::Log::Error("Tutorial: no gameplay screens");
    } else {
        ui->EnableRadarArrows(false);
        if (Controls* controls = ui->controls.Get()) {
            _movementJoystick = controls->GetMovementJoystick();
            _cameraTouchpad = controls->GetCameraTouchpad();
            _sprintBtn = controls->GetSprintButton();
            _taskUI = controls->GetTaskUI();
        } else {
            engine::Log::Error("Tutorial: the HUD has no controls");
        }
    }
    SetShown(_cameraTouchpad, false);
    SetShown(_sprintBtn, false);
    SetShown(_taskUI, false);
    SetShown(joystickTutorial, true);
    SetShown(touchpadTutorial, false);
    SetShown(sprintTutorial, false);
}

void Tutorial::FixedUpdate() {
    const float step = engine::Time::FixedDeltaTime();
    // Time gathers only while an axis is past the threshold; letting go pauses it without losing
    // what was gathered.
    if (_movementFlag && (engine::Input::GetAxis("Horizontal") > kMoveThreshold ||
                          engine::Input::GetAxis("Vertical") > kMoveThreshold)) {
        if (_duration <= _time) {
            _movementFlag = false;
            _cameraFlag = true;
            SetShown(joystickTutorial, false);
            SetShown(touchpadTutorial, true);
            SetShown(_cameraTouchpad, true);
            // _time grows by step / _duration until it reaches _duration, so 0.8 takes 0.64 s of
            // input. It must restart from zero here, because the camera stage below is tested in
            // this same step.
            _duration = 0.8f;
            _time = 0.0f;
        } else {
            _time += step / _duration;
        }
    }
    if (_cameraFlag && (engine::Input::GetAxis("Mouse X") > kLookThreshold ||
                        engine::Input::GetAxis("Mouse Y") > kLookThreshold)) {
        if (_duration <= _time) {
            _cameraFlag = false;
            _sprintFlag = true;
            SetShown(sprintTutorial, true);
            SetShown(touchpadTutorial, false);
            SetShown(_sprintBtn, true);
            _duration = 2.0f;
            _time = 0.0f;
        } else {
            _time += step / _duration;
        }
    }
    // This stage asks for no input: with a duration of 2.0, it ends by itself after about 4
    // seconds.
    if (_sprintFlag) {
        if (_duration <= _time) {
            // Cleared first, so that EndTutorial is not called a second time from here.
            _sprintFlag = false;
            EndTutorial();
        } else {
            _time += step / _duration;
        }
    }
}

void Tutorial::EndTutorial() {
    GamePrefs::SetBool(GamePrefs::Tutorial, true);
    SetShown(_taskUI, true);
    if (GamePlayUIManager* ui = GamePlayUIManager::Current())
        ui->EnableRadarArrows(true);
    // Hiding its own object is the last act, after the finish is saved and the HUD restored.
    GetGameObject()->SetActive(false);
}

void Tutorial::Reflect(engine::TypeBuilder<Tutorial>& t) {
    t.Field("joystickTutorial", &Tutorial::joystickTutorial)
        .Field("touchpadTutorial", &Tutorial::touchpadTutorial)
        .Field("sprintTutorial", &Tutorial::sprintTutorial);
}

} // namespace game
