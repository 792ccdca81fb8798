#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// The shape of the object's MeshRenderer primitive: its convex hull when
// convex, else its bounding box. Without a MeshRenderer, a unit box (logged).
class MeshCollider final : public Collider {
public:
    bool convex = false;

    static void Reflect(TypeBuilder<MeshCollider>& t);
};

} // namespace engine
