#include "engine/physics/Collider2D.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Physics2DWorld.h"
#include "engine/serialize/Reflect.h"

namespace engine {

void Collider2D::Reflect(TypeBuilder<Collider2D>& t) {
    t.Field("isTrigger", &Collider2D::isTrigger).Field("offset", &Collider2D::offset);
}

glm::vec2 Collider2D::WorldCenter() const {
    const Transform& t = GetTransform();
    glm::vec3 scale = t.LossyScale();
    glm::vec3 p = t.Position();
    return glm::vec2(p.x, p.y) + offset * glm::vec2(scale.x, scale.y);
}

void Collider2D::OnEnable() {
    World::Current().Service<Physics2DWorld>().Add(*this);
}

void Collider2D::OnDisable() {
    World::Current().Service<Physics2DWorld>().Remove(*this);
}

} // namespace engine
