/*
 * Enters a collider into the physics world while it is enabled and finds the body it belongs to.
 */
#include "engine/physics/Collider.h"

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/serialize/Reflect.h"

namespace engine {

void Collider::Reflect(TypeBuilder<Collider>& t) {
    t.Field("isTrigger", &Collider::isTrigger).Field("center", &Collider::center);
}

Rigidbody* Collider::AttachedRigidbody() const {
    for (const Transform* t = &GetTransform(); t; t = t->Parent()) {
        std::vector<Rigidbody*> bodies;
        t->GetGameObject()->GetComponents(bodies);
        // A disabled body does not end the search; the walk goes on to the parent.
        for (Rigidbody* body : bodies)
            if (body->IsActiveAndEnabled())
                return body;
    }
    return nullptr;
}

void Collider::OnEnable() {
    PhysicsWorld::Current().AddCollider(*this);
}

void Collider::OnDisable() {
    // Find may return null, and then there is nothing to leave.
    if (PhysicsWorld* w = PhysicsWorld::Find())
        w->RemoveCollider(*this);
}

} // namespace engine
