#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// A sphere around center; the largest axis of the world scale scales radius.
class SphereCollider final : public Collider {
public:
    float radius = 0.5f;

    static void Reflect(TypeBuilder<SphereCollider>& t);
};

} // namespace engine
