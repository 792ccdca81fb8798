#pragma once

#include "engine/physics/Collider.h"

#include <cstdint>

namespace engine {

// Which sides of the capsule touched something during the last Move.
enum CollisionFlags : uint8_t { None = 0, Sides = 1, Above = 2, Below = 4 };

// An upright capsule moved by code: Move sweeps it through the solid
// colliders, sliding along what it hits and climbing steps up to stepOffset.
// It has no gravity of its own. It enters triggers like a body does; it
// ignores the world scale's rotation (always upright).
class CharacterController final : public Collider {
public:
    CharacterController() { center = {0.0f, 0.9f, 0.0f}; }

    float radius = 0.3f;
    float height = 1.8f;
    float stepOffset = 0.3f;
    float slopeLimit = 45.0f; // degrees; steeper ground is a wall
    float skinWidth = 0.02f;  // kept free between the capsule and what it touches

    // Moves now by motion (world units), sliding along walls.
    CollisionFlags Move(glm::vec3 motion);
    // Whether the last Move ended on walkable ground.
    bool IsGrounded() const { return _grounded; }
    // The last Move's actual displacement over that frame's time.
    glm::vec3 Velocity() const { return _velocity; }
    CollisionFlags Flags() const { return _flags; }

    static void Reflect(TypeBuilder<CharacterController>& t);

private:
    bool _grounded = false;
    CollisionFlags _flags = None;
    glm::vec3 _velocity{0.0f};
};

} // namespace engine
