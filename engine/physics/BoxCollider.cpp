#include "engine/physics/BoxCollider.h"

#include "engine/serialize/Reflect.h"

namespace engine {

void BoxCollider::Reflect(TypeBuilder<BoxCollider>& t) {
    // isTrigger and center/offset come from the base type.
    t.Field("size", &BoxCollider::size);
}

} // namespace engine
