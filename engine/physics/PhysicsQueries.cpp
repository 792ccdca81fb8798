// Ray casts against colliders and bodies.
#include "engine/physics/BulletWorld.h"

namespace engine {

namespace {

// Keeps the nearest hit that passes the layer and trigger rules. Returning the unchanged fraction
// for a refused collider leaves the ray at its full remaining length, so colliders behind it can
// still be hit.
struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
    RayCallback(const btVector3& from, const btVector3& to, uint32_t mask, bool triggers)
        : ClosestRayResultCallback(from, to), layerMask(mask), hitTriggers(triggers) {}
    uint32_t layerMask;
    bool hitTriggers;
    ColliderEntry* entry = nullptr;

    // Layers can't be judged here, because one body may hold colliders from several objects.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return o->getUserIndex() == kColliderTag || o->getUserIndex() == kBodyTag;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // For a compound shape Bullet passes the child's index in this field, which tells which
        // member was hit.
        int part = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        ColliderEntry* e = PhysicsWorld::Impl::EntryAt(r.m_collisionObject, part);
        if (!e)
            return m_closestHitFraction;
        int layer = e->collider->GetGameObject()->layer;
        // The layer is checked before the shift, which needs a valid bit number. With bit 2
        // cleared in the mask, a collider on layer 2 is skipped.
        if (!GameObject::IsLayer(layer) || !((layerMask >> layer) & 1u))
            return m_closestHitFraction;
        if (e->collider->isTrigger && !hitTriggers)
            return m_closestHitFraction;
        // Bullet reports only hits nearer than the last accepted one, so the last entry stored is
        // the nearest.
        entry = e;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
};

} // namespace

bool PhysicsWorld::Raycast(glm::vec3 origin, glm::vec3 direction, RaycastHit& hit, float maxDistance,
                           uint32_t layerMask, bool hitTriggers) {
    DropDestroyed();
    hit = {};
    float len = glm::length(direction);
    if (len < 1e-9f || !(maxDistance > 0.0f))
        return false;
    Impl& m = *_impl;
    m.SyncForQuery();
    // Bullet needs a finite end point, so an infinite distance becomes 100000. The fraction is
    // scaled by the same reach afterwards: 0.2 of a reach of 50 is a distance of 10.
    float reach = std::min(maxDistance, 1e5f);
    btVector3 from = Bt(origin), to = Bt(origin + direction / len * reach);
    RayCallback cb(from, to, layerMask, hitTriggers);
    m.world.rayTest(from, to, cb);
    if (!cb.hasHit() || !cb.entry)
        return false;
    hit.collider = cb.entry->collider;
    hit.point = Glm(cb.m_hitPointWorld);
    hit.normal = glm::normalize(Glm(cb.m_hitNormalWorld));
    hit.distance = cb.m_closestHitFraction * reach;
    return true;
}

} // namespace engine
