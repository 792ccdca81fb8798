/*
 * Registers 2D colliders with the world's Physics2DWorld while they are enabled and works out
 * their world center, which a shared placement hook can override.
 */
#include "engine/physics/Collider2D.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Physics2DWorld.h"
#include "engine/serialize/Reflect.h"

namespace engine {

void Collider2D::Reflect(TypeBuilder<Collider2D>& t) {
    t.Field("isTrigger", &Collider2D::isTrigger).Field("offset", &Collider2D::offset);
}

namespace {

Collider2D::Placement& PlacementHook() {
    // One hook for all colliders, created empty on first use.
    static Collider2D::Placement placement;
    return placement;
}

} // namespace

void Collider2D::SetPlacement(Placement placement) {
    PlacementHook() = std::move(placement);
}

glm::vec2 Collider2D::WorldCenter() const {
    const Transform& t = GetTransform();
    glm::vec3 scale = t.LossyScale();
    glm::vec3 p = t.Position();
    glm::vec2 at(p.x, p.y);
    // With no hook, or no answer from it, the transform's position stands.
    if (const Placement& placement = PlacementHook())
        if (std::optional<glm::vec2> placed = placement(*GetGameObject()))
            at = *placed;
    // Scaled but not rotated: offset (10, 0) at scale 2 adds (20, 0).
    return at + offset * glm::vec2(scale.x, scale.y);
}

void Collider2D::OnEnable() {
    World::Current().Service<Physics2DWorld>().Add(*this);
}

void Collider2D::OnDisable() {
    World::Current().Service<Physics2DWorld>().Remove(*this);
}

} // namespace engine
