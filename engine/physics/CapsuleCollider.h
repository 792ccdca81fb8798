#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// A capsule around center along a local axis (direction 0 = X, 1 = Y, 2 = Z);
// height is end to end, caps included.
class CapsuleCollider final : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;

    static void Reflect(TypeBuilder<CapsuleCollider>& t);
};

} // namespace engine
