#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// A box of size (local units, world scale applied) around center.
class BoxCollider final : public Collider {
public:
    glm::vec3 size{1.0f};

    static void Reflect(TypeBuilder<BoxCollider>& t);
};

} // namespace engine
