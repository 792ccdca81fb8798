#include "engine/physics/SphereCollider.h"

#include "engine/serialize/Reflect.h"

namespace engine {

void SphereCollider::Reflect(TypeBuilder<SphereCollider>& t) {
    // isTrigger and center/offset come from the base type.
    t.Field("radius", &SphereCollider::radius);
}

} // namespace engine
