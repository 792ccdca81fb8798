// Which body or controller each collider belongs to, its broadphase group and
// the filter that keeps parts of one owner and ignored layers apart.
#include "engine/physics/BulletWorld.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace engine {

// Bullet asks this for each candidate pair in place of its own group test, so that test is
// repeated here, and both sides have to accept each other.
bool PhysicsWorld::Impl::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
        !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
        return false;
    auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
    auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
    GameObject* oa = OwnerOf(a);
    // The null test matters: two static colliders have no owner, and two nulls must not count as
    // one shared owner.
    if (oa && oa == OwnerOf(b))
        return false; // parts of one body or controller
    return !Ignored(LayerOf(a), LayerOf(b));
}

void PhysicsWorld::Impl::AddObject(ColliderEntry& e) {
    world.addCollisionObject(e.object.get(), e.group, kMaskOf[e.group]);
}

// Undoes Assign, whichever way the collider was attached. A body that loses a member is marked
// dirty so that its shape is built again; a separate object leaves the world before it is freed,
// because the world holds a plain pointer to it. The entry's shape stays, so Assign can use it
// again.
void PhysicsWorld::Impl::Detach(ColliderEntry& e) {
    if (e.body) {
        auto& m = e.body->members;
        m.erase(std::remove(m.begin(), m.end(), &e), m.end());
        e.body->dirty = true;
        e.body = nullptr;
    }
    if (e.object) {
        if (e.object->getBroadphaseHandle())
            world.removeCollisionObject(e.object.get());
        e.object.reset();
    }
    e.assigned = false;
}

// Which body or controller a collider belongs to, from the live hierarchy.
void PhysicsWorld::Impl::ResolveNow(const Collider& c, BodyEntry*& body, GameObject*& owner,
                                    bool& character) const {
    // These values stand when the walk finds nothing, and mean a static collider.
    body = nullptr;
    owner = nullptr;
    character = false;
    // A character controller is its own owner, even when it sits below a Rigidbody.
    if (dynamic_cast<const CharacterController*>(&c)) {
        owner = c.GetGameObject();
        character = true;
        return;
    }
    // The walk starts at the collider's own object and goes up, so the nearest body or controller
    // wins; on one object, the order of the components decides.
    for (const Transform* t = &c.GetTransform(); t; t = t->Parent()) {
        GameObject* go = t->GetGameObject();
        for (auto& comp : go->Components()) {
            if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->IsActiveAndEnabled()) {
                auto it = bodyOf.find(rb);
                // An active Rigidbody that isn't registered is passed over, and the search goes on
                // upward.
                if (it != bodyOf.end()) {
                    body = it->second;
                    owner = go;
                    return;
                }
            }
            if (auto* cc = dynamic_cast<CharacterController*>(comp.get()); cc && cc->IsActiveAndEnabled()) {
                owner = go;
                character = true;
                return;
            }
        }
    }
}

namespace {

// True only for the same transforms in the same order and number. The stored pointers are compared
// but not followed. A stored chain of three against a live one of two fails at the end, where i is
// 2 and the size is 3.
bool SameChain(const Collider& c, const std::vector<const Transform*>& chain) {
    size_t i = 0;
    for (const Transform* t = &c.GetTransform(); t; t = t->Parent(), ++i)
        if (i == chain.size() || chain[i] != t)
            return false;
    return i == chain.size();
}

} // namespace

// A body or controller only counts while it is registered, and it registers
// and leaves as it is switched on and off, added, removed or destroyed: so
// the answer changes only with the membership count or the parents.
const Resolution& PhysicsWorld::Impl::Resolve(ColliderEntry& e) {
    Resolution& r = e.resolved;
    // The count is compared first because it is cheap; the parents are walked only when it
    // matches.
    if (r.membership == membership && SameChain(*e.collider, r.chain))
        return r;
    ResolveNow(*e.collider, r.body, r.owner, r.character);
    r.chain.clear();
    for (const Transform* t = &e.collider->GetTransform(); t; t = t->Parent())
        r.chain.push_back(t);
    r.membership = membership;
    return r;
}

// A registered collider answers from its stored resolution; one that isn't registered has no entry
// to store it in, so the hierarchy is searched each time.
GameObject* PhysicsWorld::Impl::CallOwner(Collider& c) {
    if (auto it = colliderOf.find(&c); it != colliderOf.end())
        return Resolve(*it->second).owner;
    BodyEntry* body;
    GameObject* owner;
    bool character;
    ResolveNow(c, body, owner, character);
    return owner;
}

namespace {

// Appends without clearing, so calls for two objects build one list.
void CollectBehaviours(GameObject* go, std::vector<Ref<Behaviour>>& out) {
    for (auto& comp : go->Components())
        if (auto* b = dynamic_cast<Behaviour*>(comp.get()))
            out.emplace_back(b);
}

} // namespace

// Behaviours of the collider's object and of its body's or controller's object.
std::vector<Ref<Behaviour>> PhysicsWorld::Impl::CallTargetsOf(Collider& c, GameObject* owner) {
    GameObject* self = c.GetGameObject();
    // Dropping an owner that is the collider's own object keeps its behaviours from being listed,
    // and so called, twice.
    if (!owner || owner == self || !owner->IsAlive())
        owner = nullptr;
    auto it = colliderOf.find(&c);
    if (it == colliderOf.end()) {
        std::vector<Ref<Behaviour>> out;
        CollectBehaviours(self, out);
        if (owner)
            CollectBehaviours(owner, out);
        return out;
    }
    CallTargets& t = it->second->targets;
    // The stored list is reused while the components of both objects are unchanged. Their handles
    // lie in one row, first self and then owner, and i runs on across both: with 2 and 3
    // components it must end at 5.
    bool same = t.owner == owner;
    size_t i = 0;
    for (GameObject* go : {self, owner}) {
        if (!same || !go)
            continue;
        for (auto& comp : go->Components())
            if (i == t.components.size() || t.components[i++] != comp->GetHandle()) {
                same = false;
                break;
            }
    }
    // Catches components removed from the end, where each comparison made still matched but i
    // stops short of the size.
    if (same && i == t.components.size())
        return t.behaviours;
    t.owner = owner;
    t.components.clear();
    t.behaviours.clear();
    for (GameObject* go : {self, owner})
        if (go) {
            for (auto& comp : go->Components())
                t.components.push_back(comp->GetHandle());
            CollectBehaviours(go, t.behaviours);
        }
    return t.behaviours;
}

// Puts a collider where it belongs: into a body's member list, or into the world as an object of
// its own. It returns early when owner, group, body and shape key are all as before, so calling it
// again without a change is cheap.
void PhysicsWorld::Impl::Assign(ColliderEntry& e) {
    const Resolution& r = Resolve(e);
    BodyEntry* body = r.body;
    GameObject* owner = r.owner;
    bool underCharacter = r.character;
    // A trigger under a body stays out of the members, because the no-response flag applies to a
    // whole collision object and would switch off the body's solid parts too.
    bool member = body && !e.collider->isTrigger && !e.character;
    int group = e.character || underCharacter ? kCharacter
                : body                        ? kMoving
                : e.collider->isTrigger       ? kStaticTrigger
                                              : kStaticSolid;
    ShapeKey key = KeyOf(e, e.collider->GetTransform().LossyScale());
    bool same = e.assigned && e.owner == owner && e.group == group && (member ? e.body == body : !e.body) &&
                key == e.key;
    if (same)
        return;
    // Must come before the shape is replaced, since the collision object being removed still
    // points at the old one.
    Detach(e);
    e.owner = owner;
    e.group = group;
    // A collider that only changed its owner or group keeps its shape.
    if (!(key == e.key) || !e.shape) {
        e.key = key;
        e.shape = MakeShape(key, *e.collider);
        if (key.mesh < 0 && e.type == ColliderType::Mesh)
            Log::Error("MeshCollider: {} has no MeshRenderer, so it is a unit box", e.collider->GetName());
    }
    if (member) {
        e.body = body;
        body->members.push_back(&e);
        // The member gets no collision object; the body takes in its shape at the next rebuild.
        body->dirty = true;
    } else {
        e.object = std::make_unique<btCollisionObject>();
        e.object->setCollisionShape(e.shape.get());
        e.object->setUserPointer(&e);
        e.object->setUserIndex(kColliderTag);
        // A trigger still yields contacts but pushes nothing. Whatever sits under a body or
        // controller is kinematic rather than static, because it moves with its owner.
        int flags = 0;
        if (e.collider->isTrigger)
            flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        flags |= group == kStaticSolid || group == kStaticTrigger ? btCollisionObject::CF_STATIC_OBJECT
                                                                  : btCollisionObject::CF_KINEMATIC_OBJECT;
        e.object->setCollisionFlags(flags);
        e.object->setActivationState(DISABLE_DEACTIVATION);
        e.object->setWorldTransform(WorldPoseOf(e));
        AddObject(e);
    }
    e.assigned = true;
}

} // namespace engine
