/*
 * Reflects the capsule's own three fields; isTrigger and center are added by the base type's
 * Reflect.
 */
#include "engine/physics/CapsuleCollider.h"

#include "engine/serialize/Reflect.h"

namespace engine {

void CapsuleCollider::Reflect(TypeBuilder<CapsuleCollider>& t) {
    t.Field("radius", &CapsuleCollider::radius)
        .Field("height", &CapsuleCollider::height)
        .Field("direction", &CapsuleCollider::direction);
}

} // namespace engine
