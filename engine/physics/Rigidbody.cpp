/*
 * Ties the component to the physics world: enabling adds the body, disabling removes it, and
 * forces and velocities are forwarded in between. The velocity fields hold the values while the
 * body is not simulated; otherwise they are refreshed from the simulation before use.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/serialize/Reflect.h"

namespace engine {

void Rigidbody::Reflect(TypeBuilder<Rigidbody>& t) {
    t.Field("mass", &Rigidbody::mass)
        .Field("drag", &Rigidbody::drag)
        .Field("angularDrag", &Rigidbody::angularDrag)
        .Field("useGravity", &Rigidbody::useGravity)
        .Field("isKinematic", &Rigidbody::isKinematic)
        .Field("maxAngularVelocity", &Rigidbody::maxAngularVelocity)
        .Field("velocity", &Rigidbody::_velocity)
        .Field("angularVelocity", &Rigidbody::_angularVelocity);
}

void Rigidbody::OnEnable() {
    PhysicsWorld::Current().AddBody(*this);
}

void Rigidbody::OnDisable() {
    if (PhysicsWorld* w = PhysicsWorld::Find()) {
        // Must come before RemoveBody, while there is still a simulated body to read; the velocity
        // is thus kept while disabled.
        w->ReadVelocity(*this);
        w->RemoveBody(*this);
    }
}

void Rigidbody::AddForce(glm::vec3 force, ForceMode mode) {
    // A force on a disabled body is dropped and not saved for later.
    if (PhysicsWorld* w = PhysicsWorld::Find(); w && IsActiveAndEnabled())
        w->AddForce(*this, force, mode, false);
}

void Rigidbody::AddTorque(glm::vec3 torque, ForceMode mode) {
    if (PhysicsWorld* w = PhysicsWorld::Find(); w && IsActiveAndEnabled())
        w->AddForce(*this, torque, mode, true);
}

glm::vec3 Rigidbody::Velocity() const {
    if (PhysicsWorld* w = PhysicsWorld::Find(); w && IsActiveAndEnabled())
        w->ReadVelocity(*this);
    return _velocity;
}

glm::vec3 Rigidbody::AngularVelocity() const {
    if (PhysicsWorld* w = PhysicsWorld::Find(); w && IsActiveAndEnabled())
        w->ReadVelocity(*this);
    return _angularVelocity;
}

void Rigidbody::SetVelocity(glm::vec3 velocity) {
    // Both velocities are sent together, so the angular one is refreshed first; otherwise a stale
    // spin would overwrite the simulated one.
    ReadVelocity();
    _velocity = velocity;
    if (PhysicsWorld* w = PhysicsWorld::Find(); w && IsActiveAndEnabled())
        w->SetVelocity(*this, _velocity, _angularVelocity);
}

void Rigidbody::SetAngularVelocity(glm::vec3 velocity) {
    // Refreshes the linear velocity for the same reason, as it is sent back too.
    ReadVelocity();
    _angularVelocity = velocity;
    if (PhysicsWorld* w = PhysicsWorld::Find(); w && IsActiveAndEnabled())
        w->SetVelocity(*this, _velocity, _angularVelocity);
}

void Rigidbody::ReadVelocity() const {
    if (PhysicsWorld* w = PhysicsWorld::Find(); w && IsActiveAndEnabled())
        w->ReadVelocity(*this);
}

void Rigidbody::MovePosition(glm::vec3 position) {
    // Only stored here, and a second call before it is used replaces the first.
    _movePosition = position;
}

} // namespace engine
