#pragma once

#include "engine/physics/CharacterController.h"
#include "engine/physics/ForceMode.h"
#include "engine/physics/Physics.h"

#include <cstdint>
#include <glm/vec3.hpp>
#include <memory>

namespace engine {

class Collider;
class Rigidbody;

// The world's 3D simulation: a world service that the first collider or body
// to wake creates. Colliders and bodies register while enabled; each physics
// step (FramePhase::Physics) it brings static, trigger and kinematic shapes to
// their transforms, steps the simulation, writes dynamic poses back and then
// makes the trigger and collision calls from a snapshot of the touching pairs.
class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The current world's, made on first use.
    static PhysicsWorld& Current();
    // The current world's if it has one (none while no collider ever woke).
    static PhysicsWorld* Find();

    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    void AddBody(Rigidbody& body);
    void RemoveBody(Rigidbody& body);

    // One step of dt seconds.
    void Step(float dt);

    void AddForce(Rigidbody& body, glm::vec3 value, ForceMode mode, bool torque);
    void SetVelocity(Rigidbody& body, glm::vec3 linear, glm::vec3 angular);
    // Reads the simulated velocities into the body's own fields.
    void ReadVelocity(const Rigidbody& body) const;
    CollisionFlags Move(CharacterController& controller, glm::vec3 motion, bool& grounded);

    bool Raycast(glm::vec3 origin, glm::vec3 direction, RaycastHit& hit, float maxDistance,
                 uint32_t layerMask, bool hitTriggers);
    void IgnoreLayerCollision(int a, int b, bool ignore);
    bool GetIgnoreLayerCollision(int a, int b) const;
    void SetGravity(glm::vec3 gravity);
    glm::vec3 Gravity() const;

    // Counts for tests and benchmarks.
    size_t ColliderCount() const;
    size_t BodyCount() const;

    // Bullet's side, kept out of this header.
    struct Impl;

private:
    // Colliders and bodies destroyed this frame are freed only at its end:
    // they leave the simulation and queries at once.
    void DropDestroyed();

    std::unique_ptr<Impl> _impl;
};

} // namespace engine
