#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {
template <class T>
class TypeBuilder;
}

namespace game {

// The first-play controls lesson: move with the joystick, look around with
// the camera pad, then sprint. A stage passes after its length squared in
// seconds of qualifying physics steps (1 s, 0.64 s, 4 s); at the end the
// "Tutorial" flag is saved, the HUD restored and the object deactivated.
class Tutorial : public engine::Behaviour {
public:
    static constexpr float kMoveThreshold = 0.8f;
    static constexpr float kLookThreshold = 0.1f;

    engine::Ref<engine::GameObject> joystickTutorial;
    engine::Ref<engine::GameObject> touchpadTutorial;
    engine::Ref<engine::GameObject> sprintTutorial;

    void Start() override;
    void FixedUpdate() override;

    bool MovementStage() const { return _movementFlag; }
    bool CameraStage() const { return _cameraFlag; }
    bool SprintStage() const { return _sprintFlag; }

    static void Reflect(engine::TypeBuilder<Tutorial>& t);

private:
    void Init();
    void EndTutorial();

    bool _movementFlag = true;
    bool _cameraFlag = false;
    bool _sprintFlag = false;
    float _duration = 1.0f;
    float _time = 0.0f;
    engine::Ref<engine::GameObject> _movementJoystick;
    engine::Ref<engine::GameObject> _cameraTouchpad;
    engine::Ref<engine::GameObject> _sprintBtn;
    engine::Ref<engine::GameObject> _taskUI;
};

} // namespace game
