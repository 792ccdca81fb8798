/*
 * Reflects a 2D circle's radius and scales it to world units.
 */
#include "engine/physics/CircleCollider2D.h"

#include "engine/core/GameObject.h"
#include "engine/serialize/Reflect.h"

#include <algorithm>
#include <cmath>

namespace engine {

void CircleCollider2D::Reflect(TypeBuilder<CircleCollider2D>& t) {
    t.Field("radius", &CircleCollider2D::radius);
}

float CircleCollider2D::WorldRadius() const {
    glm::vec3 scale = GetTransform().LossyScale();
    // A circle stays a circle under uneven scale: 50 at (2, -3) gives 150.
    return std::abs(radius) * std::max(std::abs(scale.x), std::abs(scale.y));
}

} // namespace engine
