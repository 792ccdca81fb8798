#pragma once

#include "engine/physics/Collider2D.h"

namespace engine {

class CircleCollider2D final : public Collider2D {
public:
    float radius = 50.0f;

    // radius scaled by the larger of the world scale's x and y.
    float WorldRadius() const;

    static void Reflect(TypeBuilder<CircleCollider2D>& t);
};

} // namespace engine
