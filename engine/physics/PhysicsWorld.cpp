/*
 * Keeps the tables of colliders and bodies and turns contacts into Enter, Stay and Exit calls.
 * Adding or removing an entry marks the world dirty, and the next sync brings Bullet up to date. A
 * step drops destroyed entries, simulates, compares the touching pairs with those of the step
 * before, stores the new set and only then calls out. Behaviours may therefore add, remove or
 * destroy things during a call, and references are resolved again before use.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/BulletWorld.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"

#include <exception>

namespace engine {
namespace {

// Lets Find answer without creating the service, which Current would do.
PhysicsWorld* gInstance = nullptr;

} // namespace

PhysicsWorld::Impl::Impl() {
    world.setGravity(Bt(gravity));
    // Impl is itself the overlap filter; Bullet keeps only this raw pointer to it.
    world.getPairCache()->setOverlapFilterCallback(this);
    world.getSolverInfo().m_numIterations = 10;
}

PhysicsWorld::Impl::~Impl() {
    // The Bullet world holds raw pointers to these objects, so they are taken out before the
    // entries that own them are freed.
    for (auto& b : bodies)
        if (b->inWorld)
            world.removeRigidBody(b->rigid.get());
    for (auto& c : colliders)
        if (c->object && c->object->getBroadphaseHandle())
            world.removeCollisionObject(c->object.get());
}

// ---- calls ------------------------------------------------------------------

namespace {

enum class Call { Enter, Stay, Exit };

// Makes the calls for one side of a pair. Callers run it twice with the sides swapped and the
// normal and velocity negated, so both sides see the contact from their own point of view.
void Deliver(PhysicsWorld::Impl& m, Collider& self, Collider& other, bool trigger, Call call, glm::vec3 point,
             glm::vec3 normal, glm::vec3 relativeVelocity) {
    if (!self.GetGameObject())
        return;
    Collision collision;
    if (!trigger) {
        collision.collider = &other;
        collision.gameObject = other.GetGameObject();
        // During an Exit the other collider may already be destroyed, and its body is then not
        // looked up.
        collision.rigidbody = other.IsAlive() ? other.AttachedRigidbody() : nullptr;
        collision.point = point;
        collision.normal = normal;
        collision.relativeVelocity = relativeVelocity;
    }
    for (Ref<Behaviour>& ref : m.CallTargetsOf(self, m.CallOwner(self))) {
        // Resolved right before the call, so a behaviour that an earlier one destroyed or disabled
        // is passed over.
        Behaviour* b = ref.Get();
        if (!b || !b->IsActiveAndEnabled())
            continue;
        // One behaviour's exception is logged and the remaining targets still get their call.
        try {
            if (trigger) {
                if (call == Call::Enter)
                    b->OnTriggerEnter(other);
                else if (call == Call::Stay)
                    b->OnTriggerStay(other);
                else
                    b->OnTriggerExit(other);
            } else {
                if (call == Call::Enter)
                    b->OnCollisionEnter(collision);
                else if (call == Call::Stay)
                    b->OnCollisionStay(collision);
                else
                    b->OnCollisionExit(collision);
            }
        } catch (const std::exception& e) {
            Log::Error("PhysicsWorld: a physics call of {} failed: {}", b->GetName(), e.what());
        }
    }
}

} // namespace

// ---- PhysicsWorld -------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : _impl(std::make_unique<Impl>()) {
    gInstance = this;
    World::Current().AddSystem(FramePhase::Physics, [this] { Step(Time::FixedDeltaTime()); });
}

PhysicsWorld::~PhysicsWorld() {
    // A newer instance may have taken the slot; it must not be cleared by an older one going away.
    if (gInstance == this)
        gInstance = nullptr;
}

PhysicsWorld& PhysicsWorld::Current() {
    return World::Current().Service<PhysicsWorld>();
}

PhysicsWorld* PhysicsWorld::Find() {
    return World::HasCurrent() ? gInstance : nullptr;
}

size_t PhysicsWorld::ColliderCount() const {
    return _impl->colliders.size();
}
size_t PhysicsWorld::BodyCount() const {
    return _impl->bodies.size();
}

void PhysicsWorld::AddCollider(Collider& collider) {
    Impl& m = *_impl;
    if (m.colliderOf.count(&collider))
        return;
    auto e = std::make_unique<ColliderEntry>();
    e->collider = &collider;
    e->ref = &collider;
    // The id orders the two sides of a pair key in Touching.
    e->id = collider.GetHandle().index;
    e->type = Impl::TypeOf(collider);
    e->character =
        e->type == ColliderType::Character ? static_cast<CharacterController*>(&collider) : nullptr;
    // The map points at the entry itself, which stays put when the vector grows, since only the
    // owning pointers move.
    m.colliderOf[&collider] = e.get();
    ++m.membership;
    m.colliders.push_back(std::move(e));
    m.dirty = true; // the next sync places it (and whatever changes hands with it)
}

void PhysicsWorld::RemoveCollider(Collider& collider) {
    Impl& m = *_impl;
    auto it = m.colliderOf.find(&collider);
    if (it == m.colliderOf.end())
        return;
    ColliderEntry* e = it->second;
    // Detach needs the live entry, which is freed two lines further down.
    m.Detach(*e);
    m.colliderOf.erase(it);
    std::erase_if(m.colliders, [&](auto& p) { return p.get() == e; });
    ++m.membership;
    m.dirty = true;
    // Its pairs end now; the calls go out once the tables are consistent.
    std::vector<Impl::PairState> ended;
    for (auto p = m.pairs.begin(); p != m.pairs.end();)
        if (p->second.rawA == &collider || p->second.rawB == &collider) {
            // Copied out and erased first: an Exit call may remove another collider and change
            // m.pairs, which would break this loop if it were calling out.
            ended.push_back(p->second);
            p = m.pairs.erase(p);
        } else {
            ++p;
        }
    for (Impl::PairState& p : ended) {
        // The switched-off side may already be destroyed: it is still in memory
        // during its OnDisable, so the other side gets it as "other".
        Collider* a = p.rawA == &collider ? &collider : p.a.Get();
        Collider* b = p.rawB == &collider ? &collider : p.b.Get();
        if (!a || !b)
            continue;
        Deliver(m, *a, *b, p.trigger, Call::Exit, p.point, p.normal, p.relativeVelocity);
        Deliver(m, *b, *a, p.trigger, Call::Exit, p.point, -p.normal, -p.relativeVelocity);
    }
}

void PhysicsWorld::AddBody(Rigidbody& body) {
    Impl& m = *_impl;
    if (m.bodyOf.count(&body))
        return;
    auto b = std::make_unique<BodyEntry>();
    b->body = &body;
    b->ref = &body;
    m.bodyOf[&body] = b.get();
    m.bodies.push_back(std::move(b));
    ++m.membership;
    // The entry was moved into the vector, so b is empty by now and back() is used.
    m.Rebuild(*m.bodies.back());
    m.dirty = true;
}

void PhysicsWorld::RemoveBody(Rigidbody& body) {
    Impl& m = *_impl;
    auto it = m.bodyOf.find(&body);
    if (it == m.bodyOf.end())
        return;
    BodyEntry* b = it->second;
    // Members hold a raw pointer to the body entry, so it is cleared before that entry is freed.
    for (ColliderEntry* member : b->members) {
        member->body = nullptr;
        member->assigned = false;
    }
    b->members.clear();
    // Covers colliders that have this object as owner without being in the member list.
    for (auto& c : m.colliders)
        if (c->owner == body.GetGameObject())
            c->assigned = false;
    m.RemoveFromWorld(*b);
    m.bodyOf.erase(it);
    std::erase_if(m.bodies, [&](auto& p) { return p.get() == b; });
    ++m.membership;
    m.dirty = true;
}

void PhysicsWorld::DropDestroyed() {
    Impl& m = *_impl;
    // Gathered first, because the Remove calls erase from the very vectors being searched.
    std::vector<Collider*> colliders;
    std::vector<Rigidbody*> bodies;
    for (auto& e : m.colliders)
        if (!e->ref)
            colliders.push_back(e->collider);
    for (auto& b : m.bodies)
        if (!b->ref)
            bodies.push_back(b->body);
    for (Collider* c : colliders)
        RemoveCollider(*c);
    for (Rigidbody* b : bodies)
        RemoveBody(*b);
}

void PhysicsWorld::Step(float dt) {
    DropDestroyed();
    Impl& m = *_impl;
    // Remaining pairs also keep the step going, so that their Exit calls are made.
    if (m.colliders.empty() && m.bodies.empty() && m.pairs.empty())
        return;
    m.Step(dt);
    std::map<Impl::Key, Impl::PairState> now = m.Touching();
    struct Pending {
        Impl::Key key;
        Impl::PairState pair;
        Call call;
    };
    std::vector<Pending> calls;
    // A pair whose trigger flag flipped counts as two events: Exit with the old kind here, then
    // Enter with the new kind below. Exits are queued ahead of the rest.
    for (auto& [key, pair] : m.pairs)
        if (!now.count(key) || now.at(key).trigger != pair.trigger)
            calls.push_back({key, pair, Call::Exit});
    for (auto& [key, pair] : now) {
        auto old = m.pairs.find(key);
        calls.push_back(
            {key, pair,
             old != m.pairs.end() && old->second.trigger == pair.trigger ? Call::Stay : Call::Enter});
    }
    // Stored before the calls, so a RemoveCollider made inside one finds the new pairs, erases
    // them and sends their Exit itself.
    m.pairs = std::move(now);
    // A call may switch colliders off or destroy objects: check both sides each time.
    for (Pending& p : calls) {
        Collider* a = p.pair.a.Get();
        Collider* b = p.pair.b.Get();
        // A key gone from m.pairs means the pair ended during an earlier call, so its Enter or
        // Stay is dropped. An Exit is exempt, since its key is normally absent already.
        if (!a || !b || (p.call != Call::Exit && !m.pairs.count(p.key)))
            continue;
        Deliver(m, *a, *b, p.pair.trigger, p.call, p.pair.point, p.pair.normal, p.pair.relativeVelocity);
        // The first delivery may have destroyed either side or ended the pair, so the tests are
        // repeated.
        if ((a = p.pair.a.Get()) && (b = p.pair.b.Get()) && (p.call == Call::Exit || m.pairs.count(p.key)))
            Deliver(m, *b, *a, p.pair.trigger, p.call, p.pair.point, -p.pair.normal,
                    -p.pair.relativeVelocity);
    }
}

// ---- layers and gravity ----------------------------------------------------------

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (!GameObject::IsLayer(a) || !GameObject::IsLayer(b)) {
        Log::Error("PhysicsWorld: IgnoreLayerCollision: layers must be 0..{} (got {} and {})",
                   GameObject::LayerCount - 1, a, b);
        return;
    }
    Impl& m = *_impl;
    // An unchanged setting returns here and spares the removal and re-adding of colliders that
    // relink causes.
    if (m.Ignored(a, b) == ignore)
        return;
    // Both rows are written to keep the matrix symmetric: for layers 3 and 5, bit 5 of row 3 and
    // bit 3 of row 5.
    auto set = [&](int x, int y) {
        if (ignore)
            m.ignore[size_t(x)] |= 1u << y;
        else
            m.ignore[size_t(x)] &= ~(1u << y);
    };
    set(a, b);
    set(b, a);
    m.relink = true;
    m.dirty = true;
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
    return _impl->Ignored(a, b);
}

void PhysicsWorld::SetGravity(glm::vec3 gravity) {
    // Gravity() answers from this copy, so it must change together with Bullet's value.
    _impl->gravity = gravity;
    _impl->world.setGravity(Bt(gravity));
}

glm::vec3 PhysicsWorld::Gravity() const {
    return _impl->gravity;
}

} // namespace engine
