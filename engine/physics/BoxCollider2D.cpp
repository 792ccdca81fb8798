/*
 * Reflects a 2D box's size and scales it to world units.
 */
#include "engine/physics/BoxCollider2D.h"

#include "engine/core/GameObject.h"
#include "engine/serialize/Reflect.h"

#include <cmath>

namespace engine {

void BoxCollider2D::Reflect(TypeBuilder<BoxCollider2D>& t) {
    t.Field("size", &BoxCollider2D::size);
}

glm::vec2 BoxCollider2D::WorldHalfSize() const {
    glm::vec3 scale = GetTransform().LossyScale();
    // Absolute, so mirroring keeps it positive: 100 at scale -2 gives 100.
    return 0.5f * glm::vec2(std::abs(size.x * scale.x), std::abs(size.y * scale.y));
}

} // namespace engine
