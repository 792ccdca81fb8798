#include "engine/physics/MeshCollider.h"

#include "engine/serialize/Reflect.h"

namespace engine {

void MeshCollider::Reflect(TypeBuilder<MeshCollider>& t) {
    // isTrigger and center/offset come from the base type.
    t.Field("convex", &MeshCollider::convex);
}

} // namespace engine
