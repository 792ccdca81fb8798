/*
 * Moves the controller through the physics world and keeps the outcome for its getters.
 */
#include "engine/physics/CharacterController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/serialize/Reflect.h"

namespace engine {

void CharacterController::Reflect(TypeBuilder<CharacterController>& t) {
    t.Field("radius", &CharacterController::radius)
        .Field("height", &CharacterController::height)
        .Field("stepOffset", &CharacterController::stepOffset)
        .Field("slopeLimit", &CharacterController::slopeLimit)
        .Field("skinWidth", &CharacterController::skinWidth);
}

CollisionFlags CharacterController::Move(glm::vec3 motion) {
    PhysicsWorld* world = PhysicsWorld::Find();
    // An early return leaves the last move's flags, velocity and grounded state.
    if (!world || !IsActiveAndEnabled()) {
        Log::Error("CharacterController: Move called on {}, which is not active", GetName());
        return None;
    }
    glm::vec3 before = GetTransform().Position();
    // _grounded goes in as well as out: only a grounded controller climbs steps.
    _flags = world->Move(*this, motion, _grounded);
    float dt = Time::DeltaTime();
    // Actual travel, not the requested motion: 0.1 units in 0.02 s is 5 units per second.
    _velocity = dt > 0.0f ? (GetTransform().Position() - before) / dt : glm::vec3(0.0f);
    return _flags;
}

} // namespace engine
