#pragma once

namespace engine {

// Registers the colliders, rigidbody and character controller. Idempotent.
void RegisterPhysicsTypes();

} // namespace engine
