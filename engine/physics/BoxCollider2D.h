#pragma once

#include "engine/physics/Collider2D.h"

namespace engine {

class BoxCollider2D final : public Collider2D {
public:
    glm::vec2 size{100.0f, 100.0f};

    // Half of size in world units.
    glm::vec2 WorldHalfSize() const;

    static void Reflect(TypeBuilder<BoxCollider2D>& t);
};

} // namespace engine
