#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {

template <class T>
class TypeBuilder;

class ThirdPersonCamera;

// Moves and turns a character from stick input relative to its camera's
// orbit. stopMoving freezes the movement and lockRotation the turning; the
// game sets both to hold the player still during scripted moments. With
// readInput it moves itself each frame from the "Horizontal" and "Vertical"
// axes and the "Sprint" button; without, only Move moves it.
class ThirdPersonController final : public Behaviour {
public:
    float runSpeed = 3.0f;        // metres per second at full stick
    float sprintSpeed = 6.0f;     // while sprinting
    float rotationSpeed = 540.0f; // degrees per second toward the move direction
    bool stopMoving = false;
    bool lockRotation = false;
    Ref<ThirdPersonCamera> camera; // input is relative to its orbit; world axes without one
    bool readInput = true;

    static void Reflect(TypeBuilder<ThirdPersonController>& t);

    void Update() override;

    // One step of stick input (x right, y forward; longer than 1 is clamped).
    void Move(glm::vec2 input, bool sprint, float dt);
    // The world direction that the stick's forward means now.
    float InputYaw() const;
    glm::vec3 Velocity() const { return _velocity; }
    bool IsMoving() const { return _velocity != glm::vec3(0.0f); }

    void StopMoving(bool value) { stopMoving = value; }
    void LockRotation(bool value) { lockRotation = value; }

private:
    // Through the object's CharacterController when it has one (with gravity,
    // so it keeps to the ground and falls off ledges), else a plain translation.
    void ApplyMotion(glm::vec3 delta, float dt);

    glm::vec3 _velocity{0.0f};
    float _fallSpeed = 0.0f; // metres per second downward, under a character controller
};

} // namespace engine
