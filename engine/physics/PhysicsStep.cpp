// One step: shapes and bodies brought to their transforms, the simulation
// stepped, poses written back, and the touching pairs read off the contacts.
#include "engine/physics/BulletWorld.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace engine {

// Colliders are placed before bodies, and a relink marks the bodies dirty before SyncBody sees
// them. forStep goes only to SyncBody, which is how a query's sync differs from a step's.
void PhysicsWorld::Impl::Sync(bool forStep) {
    if (relink) {
        // The layer matrix changed: pairs are filtered afresh.
        relink = false;
        for (auto& c : colliders)
            if (c->object && c->object->getBroadphaseHandle()) {
                // Bullet asks the overlap filter when a pair forms, not while it lasts, so the
                // object has to leave the broadphase and come back for the new matrix to count.
                // Objects without a broadphase handle are not in the world and are skipped.
                world.removeCollisionObject(c->object.get());
                AddObject(*c);
            }
        for (auto& b : bodies)
            b->dirty = true;
    }
    for (auto& e : colliders) {
        Assign(*e);
        if (e->object)
            e->object->setWorldTransform(WorldPoseOf(*e));
    }
    for (auto& b : bodies)
        SyncBody(*b, forStep);
    dirty = false;
    syncedFrame = World::Current().GetTime().frameCount;
    syncedFixedTime = World::Current().GetTime().fixedTime;
}

// Brings shapes up to date once per frame (and per step) for queries.
void PhysicsWorld::Impl::SyncForQuery() {
    const TimeState& t = World::Current().GetTime();
    // Two queries in the same frame and fixed step share one sync unless something sets dirty in
    // between.
    if (dirty || syncedFrame != t.frameCount || syncedFixedTime != t.fixedTime)
        Sync(false);
}

bool PhysicsWorld::Impl::Reports(const ColliderEntry& a, const ColliderEntry& b, bool trigger) const {
    // A null owner matches nothing, so two ownerless colliders get past this test and are judged
    // by the ones below.
    if (a.owner && a.owner == b.owner)
        return false;
    if (Ignored(a.collider->GetGameObject()->layer, b.collider->GetGameObject()->layer))
        return false;
    if (trigger)
        return a.owner || b.owner;
    // Solid pairs report when a simulated body takes part.
    auto dynamic = [](const ColliderEntry& e) { return e.body && !e.body->kinematic; };
    // Static against kinematic and kinematic against kinematic stay silent; one dynamic side is
    // enough.
    return dynamic(a) || dynamic(b);
}

glm::vec3 PhysicsWorld::Impl::VelocityOf(const ColliderEntry& e) const {
    // This is the velocity Step saved before simulating, so a reported impact shows the approach
    // speed and not what the solver left of it.
    return e.body ? e.body->stepVelocity : glm::vec3(0.0f);
}

std::map<PhysicsWorld::Impl::Key, PhysicsWorld::Impl::PairState> PhysicsWorld::Impl::Touching() const {
    std::map<Key, PairState> now;
    int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m =
            const_cast<btCollisionDispatcher&>(dispatcher).getManifoldByIndexInternal(i);
        int contacts = m->getNumContacts();
        if (!contacts)
            continue;
        for (int j = 0; j < contacts; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            // The contact's index goes along with the object because one body can carry several
            // colliders, so one manifold may yield several pairs.
            ColliderEntry* a = EntryAt(m->getBody0(), pt.m_index0);
            ColliderEntry* b = EntryAt(m->getBody1(), pt.m_index1);
            if (!a || !b || a == b)
                continue;
            bool trigger = a->collider->isTrigger || b->collider->isTrigger;
            // Distance is negative when shapes overlap. Bullet also keeps points for shapes that
            // are merely near, and a trigger must not count those beyond kTriggerDepth.
            if (trigger && pt.getDistance() > kTriggerDepth)
                continue;
            glm::vec3 normal = Glm(pt.m_normalWorldOnB); // from b toward a
            glm::vec3 point = Glm(pt.getPositionWorldOnB());
            // The lower id comes first, so a pair has the same key whichever way Bullet orders it.
            // Ids 7 and 3 become {3, 7}: the normal is flipped to point from 7 toward 3, and the
            // point is taken from A, which is now the second side.
            if (a->id > b->id) {
                std::swap(a, b);
                normal = -normal;
                point = Glm(pt.getPositionWorldOnA());
            }
            Key key{a->id, b->id};
            // The first accepted contact of a pair supplies its point and normal; later ones are
            // dropped.
            if (now.count(key) || !Reports(*a, *b, trigger))
                continue;
            now.emplace(key, PairState{a->ref, b->ref, a->collider, b->collider, trigger, point, normal,
                                       VelocityOf(*a) - VelocityOf(*b)});
        }
    }
    return now;
}

void PhysicsWorld::Impl::Step(float dt) {
    Sync(true);
    for (auto& b : bodies)
        b->stepVelocity = Glm(b->rigid->getLinearVelocity());
    // With zero substeps Bullet advances by exactly dt and does not split or accumulate time
    // itself.
    world.stepSimulation(dt, 0);
    for (auto& b : bodies) {
        if (b->kinematic)
            continue;
        btRigidBody& body = *b->rigid;
        btVector3 w = body.getAngularVelocity();
        float limit = std::max(b->body->maxAngularVelocity, 0.0f);
        // A spin of 14 with a limit of 7 is scaled by 0.5, keeping its axis. A spin of zero never
        // exceeds the limit, which is at least zero, so there is no division by zero.
        if (w.length() > limit)
            body.setAngularVelocity(w * (limit / w.length()));
        Transform& t = b->body->GetTransform();
        const btTransform& pose = body.getWorldTransform();
        t.SetPosition(Glm(pose.getOrigin()));
        t.SetRotation(Glm(pose.getRotation()));
        // Read back from the transform and not copied from the pose, so rounding in its setters
        // and getters is already included.
        b->writtenPosition = t.Position();
        b->writtenRotation = t.Rotation();
    }
}

} // namespace engine
