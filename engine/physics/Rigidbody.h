#pragma once

#include "engine/core/Behaviour.h"
#include "engine/physics/ForceMode.h"

#include <glm/vec3.hpp>
#include <optional>

namespace engine {

template <class T>
class TypeBuilder;

// Simulates its object (and the colliders on it and its children, as one
// body) while enabled. A dynamic body writes its pose to the transform after
// each physics step; moving that transform from code teleports it. A
// kinematic body follows its transform and pushes dynamic bodies.
class Rigidbody final : public Behaviour {
public:
    float mass = 1.0f;
    float drag = 0.0f;         // linear damping per second
    float angularDrag = 0.05f; // angular damping per second
    bool useGravity = true;
    bool isKinematic = false;
    float maxAngularVelocity = 7.0f; // radians per second

    void AddForce(glm::vec3 force, ForceMode mode = ForceMode::Force);
    void AddTorque(glm::vec3 torque, ForceMode mode = ForceMode::Force);
    glm::vec3 Velocity() const;
    void SetVelocity(glm::vec3 velocity);
    glm::vec3 AngularVelocity() const;
    void SetAngularVelocity(glm::vec3 velocity);
    // Places the body there at the next physics step (a kinematic body moves
    // there, pushing what is in the way).
    void MovePosition(glm::vec3 position);

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(TypeBuilder<Rigidbody>& t);

private:
    friend class PhysicsWorld;
    void ReadVelocity() const;
    // Kept here while the body is not simulated, and read back from it after each step.
    mutable glm::vec3 _velocity{0.0f};
    mutable glm::vec3 _angularVelocity{0.0f};
    std::optional<glm::vec3> _movePosition;
};

} // namespace engine
