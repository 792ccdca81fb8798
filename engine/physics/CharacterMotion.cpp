// The character controller's Move: sweep and slide its capsule up, across and
// down, climbing steps and keeping to the ground.
#include "engine/physics/BulletWorld.h"

#include "engine/core/Transform.h"

namespace engine {
namespace {

// The nearest solid thing a controller's capsule meets on its way, ignoring
// what it moves away from or along.
struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
    SweepCallback(const btVector3& from, const btVector3& to, const ColliderEntry& self,
                  const PhysicsWorld::Impl& impl)
        : ClosestConvexResultCallback(from, to), self(self), impl(impl), direction((to - from).normalized()) {
    }
    const ColliderEntry& self;
    const PhysicsWorld::Impl& impl;
    btVector3 direction;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o == self.object.get() || !o->hasContactResponse())
            return false;
        GameObject* owner = PhysicsWorld::Impl::OwnerOf(o);
        if (owner && owner == self.owner)
            return false;
        return !impl.Ignored(self.collider->GetGameObject()->layer, PhysicsWorld::Impl::LayerOf(o));
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        btVector3 n = normalInWorldSpace
                          ? r.m_hitNormalLocal
                          : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        if (n.dot(direction) > -1e-4f)
            return m_closestHitFraction;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }
};

} // namespace

CollisionFlags PhysicsWorld::Move(CharacterController& cc, glm::vec3 motion, bool& grounded) {
    Impl& m = *_impl;
    m.SyncForQuery();
    auto it = m.colliderOf.find(&cc);
    if (it == m.colliderOf.end() || !it->second->object) {
        cc.GetTransform().Translate(motion);
        grounded = false;
        return None;
    }
    ColliderEntry& e = *it->second;
    auto* shape = static_cast<btConvexShape*>(e.shape.get());
    btTransform start = e.object->getWorldTransform();
    glm::vec3 origin = Glm(start.getOrigin());
    glm::vec3 pos = origin;
    float skin = std::max(cc.skinWidth, 0.001f);
    float walkable = std::cos(glm::radians(std::clamp(cc.slopeLimit, 0.0f, 90.0f)));
    uint8_t flags = None;

    // Moves pos toward pos + delta, stopping skin short of the first solid thing.
    auto sweep = [&](glm::vec3 delta, glm::vec3& normal) -> bool {
        float len = glm::length(delta);
        if (len < 1e-6f)
            return false;
        glm::vec3 dir = delta / len;
        btVector3 from = Bt(pos), to = Bt(pos + dir * (len + skin));
        SweepCallback cb(from, to, e, m);
        btTransform a(btQuaternion::getIdentity(), from), b(btQuaternion::getIdentity(), to);
        m.world.convexSweepTest(shape, a, b, cb, 0.0f);
        if (!cb.hasHit()) {
            pos += delta;
            return false;
        }
        float travel = std::max(0.0f, cb.m_closestHitFraction * (len + skin) - skin);
        pos += dir * std::min(travel, len);
        normal = glm::normalize(Glm(cb.m_hitNormalWorld));
        return true;
    };

    glm::vec3 horizontal(motion.x, 0.0f, motion.z);
    bool moving = glm::length(horizontal) > 1e-6f;
    float stepUp = moving && grounded ? std::max(cc.stepOffset, 0.0f) : 0.0f;
    glm::vec3 n;
    // Up: the motion's own rise, then room to climb a step.
    if (motion.y > 0.0f && sweep({0, motion.y, 0}, n))
        flags |= Above;
    float climbed = 0.0f;
    if (stepUp > 0.0f) {
        float y = pos.y;
        sweep({0, stepUp, 0}, n);
        climbed = pos.y - y;
    }
    // Across, sliding along what is in the way.
    glm::vec3 target = pos + horizontal;
    for (int i = 0; i < 4 && moving; ++i) {
        glm::vec3 remaining = target - pos;
        if (glm::length(remaining) < 1e-6f || !sweep(remaining, n))
            break;
        flags |= n.y >= walkable ? Below : n.y < -walkable ? Above : Sides;
        glm::vec3 rest = target - pos;
        rest -= n * glm::dot(rest, n);
        if (n.y < walkable)
            rest.y = 0.0f; // walls do not lift
        if (glm::dot(rest, horizontal) <= 0.0f)
            break;
        target = pos + rest;
    }
    // Down: back over the climb, the motion's own fall, and a probe for the ground.
    float down = climbed + std::max(-motion.y, 0.0f);
    float probe = 2.0f * skin;
    bool onGround = false;
    {
        float len = down + probe;
        btVector3 from = Bt(pos), to = Bt(pos - glm::vec3(0, len + skin, 0));
        SweepCallback cb(from, to, e, m);
        btTransform a(btQuaternion::getIdentity(), from), b(btQuaternion::getIdentity(), to);
        m.world.convexSweepTest(shape, a, b, cb, 0.0f);
        if (cb.hasHit()) {
            float dist = cb.m_closestHitFraction * (len + skin) - skin;
            glm::vec3 normal = glm::normalize(Glm(cb.m_hitNormalWorld));
            pos.y -= std::clamp(dist, 0.0f, down);
            if (normal.y >= walkable) {
                onGround = true;
                flags |= Below;
            } else if (dist < down) {
                // A steep slope: slide down along it with what is left.
                glm::vec3 rest(0.0f, -(down - std::max(dist, 0.0f)), 0.0f);
                rest -= normal * glm::dot(rest, normal);
                flags |= Sides;
                sweep(rest, n);
            }
        } else {
            pos.y -= down;
        }
    }
    grounded = onGround;
    cc.GetTransform().Translate(pos - origin);
    e.object->setWorldTransform(Pose(pos, glm::quat(1, 0, 0, 0)));
    return CollisionFlags(flags);
}

} // namespace engine
