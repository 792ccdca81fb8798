/*
 * Turns stick input into facing and displacement for a character. Update samples the axes and
 * passes them to Move, which rotates them by the camera's orbit yaw, turns the object toward the
 * result and hands a step to ApplyMotion. The two switches act separately: with stopMoving the
 * character can still turn, and with lockRotation it can still walk in a direction it does not
 * face.
 */
#include "engine/thirdperson/ThirdPersonController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "engine/serialize/Reflect.h"
#include "engine/thirdperson/ThirdPersonCamera.h"

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {
namespace {

constexpr float kDeadZone = 1e-3f;

// Turns `from` toward `to` (degrees) by at most `step`, the short way round.
float TurnToward(float from, float to, float step) {
    // The remainder lies in -180 to 180, which picks the short way: from 170 to -170 the
    // difference is -340, the remainder 20, so the turn goes up through 180.
    float delta = std::remainder(to - from, 360.0f);
    return std::abs(delta) <= step ? to : from + std::copysign(step, delta);
}

} // namespace

void ThirdPersonController::Reflect(TypeBuilder<ThirdPersonController>& t) {
    t.Field("runSpeed", &ThirdPersonController::runSpeed)
        .Field("sprintSpeed", &ThirdPersonController::sprintSpeed)
        .Field("rotationSpeed", &ThirdPersonController::rotationSpeed)
        .Field("stopMoving", &ThirdPersonController::stopMoving)
        .Field("lockRotation", &ThirdPersonController::lockRotation)
        .Field("camera", &ThirdPersonController::camera)
        .Field("readInput", &ThirdPersonController::readInput)
        .Method("StopMoving", &ThirdPersonController::StopMoving)
        .Method("LockRotation", &ThirdPersonController::LockRotation);
}

float ThirdPersonController::InputYaw() const {
    ThirdPersonCamera* c = camera.Get();
    return c ? c->OrbitYaw() : 0.0f;
}

void ThirdPersonController::Update() {
    if (readInput)
        Move({Input::GetAxis("Horizontal"), Input::GetAxis("Vertical")}, Input::GetButton("Sprint"),
             Time::DeltaTime());
}

void ThirdPersonController::Move(glm::vec2 input, bool sprint, float dt) {
    // Cleared before the early returns, so IsMoving is false after a step without time, input or
    // permission to move.
    _velocity = glm::vec3(0.0f);
    float amount = glm::length(input);
    if (dt <= 0.0f)
        return;
    // Also keeps a zero length from reaching the division below.
    if (amount < kDeadZone) {
        if (!stopMoving)
            ApplyMotion(glm::vec3(0.0f), dt); // still falls
        return;
    }
    input /= amount;
    // Length is split from direction so that a diagonal (1, 1), length 1.41, gives full speed and
    // no more, while a half-pushed stick gives half speed.
    amount = std::min(amount, 1.0f);
    glm::quat yaw = glm::angleAxis(glm::radians(InputYaw()), glm::vec3(0, 1, 0));
    glm::vec3 direction = yaw * glm::vec3(input.x, 0.0f, input.y);
    Transform& t = GetTransform();
    if (!lockRotation) {
        glm::vec3 f = t.Forward();
        // Both angles are measured from +Z toward +X, which matches a rotation about +Y. At 540
        // degrees per second, a 1/60 s step turns at most 9 degrees.
        float now = glm::degrees(std::atan2(f.x, f.z));
        float want = glm::degrees(std::atan2(direction.x, direction.z));
        float turned = TurnToward(now, want, rotationSpeed * dt);
        t.SetRotation(glm::angleAxis(glm::radians(turned), glm::vec3(0, 1, 0)));
    }
    if (!stopMoving) {
        glm::vec3 delta = direction * (sprint ? sprintSpeed : runSpeed) * amount * dt;
        ApplyMotion(delta, dt);
        // Comes from the requested step, so neither falling nor an obstacle shows in it.
        _velocity = delta / dt;
    }
}

void ThirdPersonController::ApplyMotion(glm::vec3 delta, float dt) {
    auto* controller = GetComponent<CharacterController>();
    if (!controller || !controller->IsActiveAndEnabled()) {
        GetTransform().Translate(delta);
        return;
    }
    // Grounded, it still presses down a little so that it notices a ledge.
    float gravity = std::max(-Physics::Gravity().y, 0.0f);
    // On the ground the speed restarts from zero and then gains one step of gravity: at 10 m/s²
    // and 0.02 s that is 0.2 m/s, or 0.004 m down. In the air it adds up.
    _fallSpeed = controller->IsGrounded() ? 0.0f : _fallSpeed;
    _fallSpeed += gravity * dt;
    controller->Move(delta - glm::vec3(0.0f, _fallSpeed * dt, 0.0f));
    if (controller->IsGrounded())
        _fallSpeed = 0.0f;
}

} // namespace engine
