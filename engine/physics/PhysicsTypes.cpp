/*
 * Registers the physics components with the reflection system under the names content uses, each
 * with its base type. Collider and Collider2D are registered ahead of the types that derive from
 * them.
 */
#include "engine/physics/PhysicsTypes.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/serialize/Reflect.h"

namespace engine {

void RegisterPhysicsTypes() {
    static bool done = false;
    if (done)
        return;
    // Set before the registrations, so a call made from within them would return at once.
    done = true;
    RegisterComponent<Collider, Behaviour>("Collider").createComponent = nullptr; // abstract in content
    RegisterComponent<BoxCollider, Collider>("BoxCollider");
    RegisterComponent<SphereCollider, Collider>("SphereCollider");
    RegisterComponent<CapsuleCollider, Collider>("CapsuleCollider");
    RegisterComponent<MeshCollider, Collider>("MeshCollider");
    RegisterComponent<CharacterController, Collider>("CharacterController");
    RegisterComponent<Rigidbody, Behaviour>("Rigidbody");
    // Abstract like Collider: without a create function the name serves only as a base for the 2D
    // shapes.
    RegisterComponent<Collider2D, Behaviour>("Collider2D").createComponent = nullptr;
    RegisterComponent<BoxCollider2D, Collider2D>("BoxCollider2D");
    RegisterComponent<CircleCollider2D, Collider2D>("CircleCollider2D");
}

} // namespace engine
