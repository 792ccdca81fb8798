#include "engine/physics/PhysicsWorld.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <map>
#include <unordered_map>

namespace engine {
namespace {

PhysicsWorld* gInstance = nullptr;

// Broadphase groups: statics pair only with moving things, never with each other.
constexpr int kStaticSolid = 1;
constexpr int kStaticTrigger = 2;
constexpr int kMoving = 4;    // bodies and the colliders a body reports for
constexpr int kCharacter = 8; // character controllers and the colliders under them
constexpr int kMaskOf[16] = {0,
                             kMoving,
                             kMoving | kCharacter,
                             0,
                             kStaticSolid | kStaticTrigger | kMoving | kCharacter,
                             0,
                             0,
                             0,
                             kStaticTrigger | kMoving | kCharacter};

constexpr int kColliderTag = 1;
constexpr int kBodyTag = 2;
constexpr float kTriggerDepth = 0.0f; // a trigger pair counts from contact
constexpr float kMinHalfExtent = 0.005f;

btVector3 Bt(glm::vec3 v) {
    return {v.x, v.y, v.z};
}
glm::vec3 Glm(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
btQuaternion Bt(glm::quat q) {
    return {q.x, q.y, q.z, q.w};
}
glm::quat Glm(const btQuaternion& q) {
    return {q.w(), q.x(), q.y(), q.z()};
}
btTransform Pose(glm::vec3 p, glm::quat q) {
    return btTransform(Bt(q), Bt(p));
}

// Bullet's damping keeps (1 - d)^dt of the speed; drag takes e^(-drag·dt).
float Damping(float drag) {
    return std::clamp(1.0f - std::exp(-std::max(drag, 0.0f)), 0.0f, 1.0f);
}

bool Near(glm::vec3 a, glm::vec3 b) {
    glm::vec3 d = glm::abs(a - b);
    return d.x < 1e-5f && d.y < 1e-5f && d.z < 1e-5f;
}
bool Near(glm::quat a, glm::quat b) {
    return std::abs(glm::dot(a, b)) > 1.0f - 1e-7f;
}

// The bounding box of a primitive mesh, worked out once per kind.
void MeshBounds(PrimitiveType type, glm::vec3& lo, glm::vec3& hi) {
    static std::array<std::pair<glm::vec3, glm::vec3>, 8> cache;
    static std::array<bool, 8> known{};
    auto i = size_t(type) % cache.size();
    if (!known[i]) {
        glm::vec3 a(1e30f), b(-1e30f);
        for (const MeshVertex& v : Primitives::Get(type).vertices) {
            a = glm::min(a, v.position);
            b = glm::max(b, v.position);
        }
        cache[i] = {a, b};
        known[i] = true;
    }
    lo = cache[i].first;
    hi = cache[i].second;
}

enum class ShapeKind { None, Box, Sphere, Capsule, Hull, Character };

// What a collider's shape is made from; a change rebuilds the shape.
struct ShapeKey {
    ShapeKind kind = ShapeKind::None;
    std::array<float, 4> dims{};
    int axis = 1;
    int mesh = -1;
    friend bool operator==(const ShapeKey&, const ShapeKey&) = default;
};

} // namespace

struct BodyEntry;

struct ColliderEntry {
    Collider* collider = nullptr;
    Ref<Collider> ref;
    uint32_t id = 0;
    CharacterController* character = nullptr;
    ShapeKey key;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object; // when it stands alone
    BodyEntry* body = nullptr;                 // when it is part of a body's shape
    GameObject* owner = nullptr;               // the object of the body or controller it reports for
    int group = 0;
    bool assigned = false;
    btTransform local; // in its body's frame
};

struct BodyEntry {
    Rigidbody* body = nullptr;
    Ref<Rigidbody> ref;
    std::unique_ptr<btRigidBody> rigid;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btCollisionShape> placeholder; // a body with no collider
    std::vector<ColliderEntry*> members;
    bool dirty = true;
    bool inWorld = false;
    bool kinematic = false;
    float mass = -1.0f;
    float drag = -1.0f, angularDrag = -1.0f;
    bool useGravity = true;
    glm::vec3 gravity{0.0f};
    glm::vec3 writtenPosition{0.0f};
    glm::quat writtenRotation{1, 0, 0, 0};
    glm::vec3 stepVelocity{0.0f}; // before the last step
};

struct PhysicsWorld::Impl : btOverlapFilterCallback {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

    std::vector<std::unique_ptr<ColliderEntry>> colliders;
    std::vector<std::unique_ptr<BodyEntry>> bodies;
    std::unordered_map<const Collider*, ColliderEntry*> colliderOf;
    std::unordered_map<const Rigidbody*, BodyEntry*> bodyOf;
    std::array<uint32_t, 32> ignore{}; // bit b of ignore[a]: layers a and b do not meet
    glm::vec3 gravity{0.0f, -9.81f, 0.0f};
    bool relink = false;
    bool dirty = true;
    uint64_t syncedFrame = ~uint64_t(0);
    double syncedFixedTime = -1.0;

    struct PairState {
        Ref<Collider> a, b;
        Collider* rawA;
        Collider* rawB;
        bool trigger;
        glm::vec3 point, normal;    // normal from b toward a
        glm::vec3 relativeVelocity; // a minus b
    };
    using Key = std::pair<uint32_t, uint32_t>;
    std::map<Key, PairState> pairs;

    Impl() {
        world.setGravity(Bt(gravity));
        world.getPairCache()->setOverlapFilterCallback(this);
        world.getSolverInfo().m_numIterations = 10;
    }

    ~Impl() override {
        for (auto& b : bodies)
            if (b->inWorld)
                world.removeRigidBody(b->rigid.get());
        for (auto& c : colliders)
            if (c->object && c->object->getBroadphaseHandle())
                world.removeCollisionObject(c->object.get());
    }

    // ---- lookups ------------------------------------------------------------

    static GameObject* OwnerOf(const btCollisionObject* o) {
        if (o->getUserIndex() == kColliderTag)
            return static_cast<ColliderEntry*>(o->getUserPointer())->owner;
        if (o->getUserIndex() == kBodyTag)
            return static_cast<BodyEntry*>(o->getUserPointer())->body->GetGameObject();
        return nullptr;
    }
    static int LayerOf(const btCollisionObject* o) {
        if (o->getUserIndex() == kColliderTag)
            return static_cast<ColliderEntry*>(o->getUserPointer())->collider->GetGameObject()->layer;
        if (o->getUserIndex() == kBodyTag)
            return static_cast<BodyEntry*>(o->getUserPointer())->body->GetGameObject()->layer;
        return 0;
    }
    // The collider of a part of an object (a compound child index).
    static ColliderEntry* EntryAt(const btCollisionObject* o, int index) {
        if (o->getUserIndex() == kColliderTag)
            return static_cast<ColliderEntry*>(o->getUserPointer());
        if (o->getUserIndex() != kBodyTag)
            return nullptr;
        auto* b = static_cast<BodyEntry*>(o->getUserPointer());
        if (b->members.empty())
            return nullptr;
        if (!b->compound)
            return b->members[0];
        return index >= 0 && size_t(index) < b->members.size() ? b->members[size_t(index)] : nullptr;
    }

    bool Ignored(int a, int b) const {
        if (a < 0 || a > 31 || b < 0 || b > 31)
            return false;
        return (ignore[size_t(a)] >> b) & 1u;
    }

    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
        auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
        GameObject* oa = OwnerOf(a);
        if (oa && oa == OwnerOf(b))
            return false; // parts of one body or controller
        return !Ignored(LayerOf(a), LayerOf(b));
    }

    // ---- shapes ---------------------------------------------------------------

    static ShapeKey KeyOf(const Collider& c, glm::vec3 scale) {
        ShapeKey k;
        glm::vec3 s = glm::abs(scale);
        if (auto* box = dynamic_cast<const BoxCollider*>(&c)) {
            k.kind = ShapeKind::Box;
            glm::vec3 he = glm::abs(box->size) * s * 0.5f;
            k.dims = {he.x, he.y, he.z, 0};
        } else if (auto* sphere = dynamic_cast<const SphereCollider*>(&c)) {
            k.kind = ShapeKind::Sphere;
            k.dims[0] = std::abs(sphere->radius) * std::max({s.x, s.y, s.z});
        } else if (auto* capsule = dynamic_cast<const CapsuleCollider*>(&c)) {
            k.kind = ShapeKind::Capsule;
            k.axis = std::clamp(capsule->direction, 0, 2);
            int u = (k.axis + 1) % 3, v = (k.axis + 2) % 3;
            k.dims[0] = std::abs(capsule->radius) * std::max(s[u], s[v]);
            k.dims[1] = std::abs(capsule->height) * s[k.axis];
        } else if (auto* cc = dynamic_cast<const CharacterController*>(&c)) {
            k.kind = ShapeKind::Character;
            k.dims[0] = std::abs(cc->radius) * std::max(s.x, s.z);
            k.dims[1] = std::abs(cc->height) * s.y;
        } else if (auto* mesh = dynamic_cast<const MeshCollider*>(&c)) {
            auto* renderer = c.GetComponent<MeshRenderer>();
            k.mesh = renderer ? int(renderer->mesh) : -1;
            k.kind = mesh->convex && renderer ? ShapeKind::Hull : ShapeKind::Box;
            if (k.kind == ShapeKind::Box) {
                glm::vec3 lo(-0.5f), hi(0.5f);
                if (renderer)
                    MeshBounds(renderer->mesh, lo, hi);
                glm::vec3 he = (hi - lo) * s * 0.5f;
                glm::vec3 mid = (hi + lo) * 0.5f * scale;
                k.dims = {he.x, he.y, he.z, 0};
                k.mesh = renderer ? int(renderer->mesh) : -1;
                // A bounding box off the object's origin moves with the center.
                if (glm::length(mid) > 1e-6f)
                    k.dims[3] = 1.0f;
            } else {
                k.dims = {s.x, s.y, s.z, 0};
            }
        }
        return k;
    }

    static std::unique_ptr<btCollisionShape> MakeShape(const ShapeKey& k, const Collider& c) {
        switch (k.kind) {
        case ShapeKind::Box: {
            btVector3 he(std::max(k.dims[0], kMinHalfExtent), std::max(k.dims[1], kMinHalfExtent),
                         std::max(k.dims[2], kMinHalfExtent));
            auto box = std::make_unique<btBoxShape>(he);
            box->setMargin(std::min(0.04f, he.minAxis() == 0 ? 0.04f : he[he.minAxis()] * 0.5f));
            return box;
        }
        case ShapeKind::Sphere:
            return std::make_unique<btSphereShape>(std::max(k.dims[0], kMinHalfExtent));
        case ShapeKind::Capsule:
        case ShapeKind::Character: {
            float r = std::max(k.dims[0], kMinHalfExtent);
            float h = std::max(k.dims[1] - 2.0f * r, 0.0f);
            if (k.axis == 0)
                return std::make_unique<btCapsuleShapeX>(r, h);
            if (k.axis == 2)
                return std::make_unique<btCapsuleShapeZ>(r, h);
            return std::make_unique<btCapsuleShape>(r, h);
        }
        case ShapeKind::Hull: {
            auto hull = std::make_unique<btConvexHullShape>();
            const MeshData& data = Primitives::Get(PrimitiveType(k.mesh));
            for (const MeshVertex& v : data.vertices)
                hull->addPoint(Bt(v.position), false);
            hull->setLocalScaling(btVector3(k.dims[0], k.dims[1], k.dims[2]));
            hull->recalcLocalAabb();
            hull->optimizeConvexHull();
            hull->setMargin(0.005f); // a hull's margin lies outside its points
            return hull;
        }
        case ShapeKind::None:
            break;
        }
        Log::Error("collider {} has no shape the physics knows", c.GetName());
        return std::make_unique<btSphereShape>(kMinHalfExtent);
    }

    // Where the shape sits in the world: its object's pose, moved by center.
    static btTransform WorldPoseOf(const ColliderEntry& e) {
        const Transform& t = e.collider->GetTransform();
        glm::vec3 scale = t.LossyScale();
        glm::vec3 center = e.collider->center * scale;
        if (auto* mesh = dynamic_cast<const MeshCollider*>(e.collider); mesh && e.key.dims[3] != 0.0f)
            if (auto* renderer = mesh->GetComponent<MeshRenderer>()) {
                glm::vec3 lo, hi;
                MeshBounds(renderer->mesh, lo, hi);
                center += (hi + lo) * 0.5f * scale;
            }
        if (e.character)
            return Pose(t.Position() + t.Rotation() * center, glm::quat(1, 0, 0, 0));
        glm::quat q = t.Rotation();
        return Pose(t.Position() + q * center, q);
    }

    // ---- membership -----------------------------------------------------------

    void AddObject(ColliderEntry& e) { world.addCollisionObject(e.object.get(), e.group, kMaskOf[e.group]); }

    void Detach(ColliderEntry& e) {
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
    void Resolve(const Collider& c, BodyEntry*& body, GameObject*& owner, bool& character) {
        body = nullptr;
        owner = nullptr;
        character = false;
        if (dynamic_cast<const CharacterController*>(&c)) {
            owner = c.GetGameObject();
            character = true;
            return;
        }
        for (const Transform* t = &c.GetTransform(); t; t = t->Parent()) {
            GameObject* go = t->GetGameObject();
            for (auto& comp : go->Components()) {
                if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->IsActiveAndEnabled()) {
                    auto it = bodyOf.find(rb);
                    if (it != bodyOf.end()) {
                        body = it->second;
                        owner = go;
                        return;
                    }
                }
                if (auto* cc = dynamic_cast<CharacterController*>(comp.get());
                    cc && cc->IsActiveAndEnabled()) {
                    owner = go;
                    character = true;
                    return;
                }
            }
        }
    }

    void Assign(ColliderEntry& e) {
        BodyEntry* body;
        GameObject* owner;
        bool underCharacter;
        Resolve(*e.collider, body, owner, underCharacter);
        bool member = body && !e.collider->isTrigger && !e.character;
        int group = e.character || underCharacter ? kCharacter
                    : body                        ? kMoving
                    : e.collider->isTrigger       ? kStaticTrigger
                                                  : kStaticSolid;
        ShapeKey key = KeyOf(*e.collider, e.collider->GetTransform().LossyScale());
        bool same = e.assigned && e.owner == owner && e.group == group &&
                    (member ? e.body == body : !e.body) && key == e.key;
        if (same)
            return;
        Detach(e);
        e.owner = owner;
        e.group = group;
        if (!(key == e.key) || !e.shape) {
            e.key = key;
            e.shape = MakeShape(key, *e.collider);
            if (key.mesh < 0 && dynamic_cast<const MeshCollider*>(e.collider))
                Log::Error("MeshCollider on {} has no MeshRenderer: it is a unit box", e.collider->GetName());
        }
        if (member) {
            e.body = body;
            body->members.push_back(&e);
            body->dirty = true;
        } else {
            e.object = std::make_unique<btCollisionObject>();
            e.object->setCollisionShape(e.shape.get());
            e.object->setUserPointer(&e);
            e.object->setUserIndex(kColliderTag);
            int flags = 0;
            if (e.collider->isTrigger)
                flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
            flags |= group == kStaticSolid || group == kStaticTrigger
                         ? btCollisionObject::CF_STATIC_OBJECT
                         : btCollisionObject::CF_KINEMATIC_OBJECT;
            e.object->setCollisionFlags(flags);
            e.object->setActivationState(DISABLE_DEACTIVATION);
            e.object->setWorldTransform(WorldPoseOf(e));
            AddObject(e);
        }
        e.assigned = true;
    }

    // ---- bodies ---------------------------------------------------------------

    void RemoveFromWorld(BodyEntry& b) {
        if (b.inWorld)
            world.removeRigidBody(b.rigid.get());
        b.inWorld = false;
    }

    void Rebuild(BodyEntry& b) {
        RemoveFromWorld(b);
        Rigidbody& rb = *b.body;
        const Transform& t = rb.GetTransform();
        glm::vec3 bodyPos = t.Position();
        glm::quat bodyRot = t.Rotation();
        glm::vec3 linear = b.rigid ? Glm(b.rigid->getLinearVelocity()) : rb._velocity;
        glm::vec3 angular = b.rigid ? Glm(b.rigid->getAngularVelocity()) : rb._angularVelocity;
        // Forces added since the last step still apply to the rebuilt body.
        btVector3 force = b.rigid ? b.rigid->getTotalForce() : btVector3(0, 0, 0);
        btVector3 torque = b.rigid ? b.rigid->getTotalTorque() : btVector3(0, 0, 0);
        // Members in a fixed order so that child indices are stable.
        std::sort(b.members.begin(), b.members.end(),
                  [](const ColliderEntry* x, const ColliderEntry* y) { return x->id < y->id; });
        btCollisionShape* shape = nullptr;
        b.compound.reset();
        b.placeholder.reset();
        glm::quat inv = glm::inverse(bodyRot);
        for (ColliderEntry* m : b.members) {
            btTransform world = WorldPoseOf(*m);
            m->local = Pose(inv * (Glm(world.getOrigin()) - bodyPos), inv * Glm(world.getRotation()));
        }
        if (b.members.size() == 1 && Near(Glm(b.members[0]->local.getOrigin()), glm::vec3(0.0f)) &&
            Near(Glm(b.members[0]->local.getRotation()), glm::quat(1, 0, 0, 0))) {
            shape = b.members[0]->shape.get();
        } else if (!b.members.empty()) {
            b.compound = std::make_unique<btCompoundShape>(false, int(b.members.size()));
            for (ColliderEntry* m : b.members)
                b.compound->addChildShape(m->local, m->shape.get());
            shape = b.compound.get();
        } else {
            b.placeholder = std::make_unique<btSphereShape>(0.05f);
            shape = b.placeholder.get();
        }
        b.kinematic = rb.isKinematic;
        b.mass = rb.mass;
        if (!b.kinematic && !(rb.mass > 0.0f))
            Log::Error("Rigidbody on {} has mass {}; it weighs 0.0001 instead", rb.GetName(), rb.mass);
        float mass = b.kinematic ? 0.0f : std::max(rb.mass, 1e-4f);
        btVector3 inertia(0, 0, 0);
        if (mass > 0.0f)
            shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_startWorldTransform = Pose(bodyPos, bodyRot);
        info.m_friction = 0.6f;
        info.m_restitution = 0.0f;
        b.rigid = std::make_unique<btRigidBody>(info);
        b.rigid->setUserPointer(&b);
        b.rigid->setUserIndex(kBodyTag);
        b.rigid->setFlags(b.rigid->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        if (b.kinematic)
            b.rigid->setCollisionFlags(b.rigid->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        b.rigid->setActivationState(DISABLE_DEACTIVATION);
        if (!b.kinematic) {
            b.rigid->setLinearVelocity(Bt(linear));
            b.rigid->setAngularVelocity(Bt(angular));
            b.rigid->applyCentralForce(force);
            b.rigid->applyTorque(torque);
        }
        if (b.members.empty())
            world.addRigidBody(b.rigid.get(), kMoving, 0);
        else
            world.addRigidBody(b.rigid.get(), kMoving, kMaskOf[kMoving]);
        b.inWorld = true;
        b.drag = b.angularDrag = -1.0f;
        b.gravity = glm::vec3(NAN);
        b.writtenPosition = bodyPos;
        b.writtenRotation = bodyRot;
        b.dirty = false;
    }

    void SyncBody(BodyEntry& b, bool forStep) {
        Rigidbody& rb = *b.body;
        if (b.kinematic != rb.isKinematic || (!b.kinematic && b.mass != rb.mass))
            b.dirty = true;
        // A member moved within the body, or its shape changed.
        if (!b.dirty) {
            const Transform& t = rb.GetTransform();
            glm::quat inv = glm::inverse(t.Rotation());
            for (ColliderEntry* m : b.members) {
                btTransform w = WorldPoseOf(*m);
                glm::vec3 p = inv * (Glm(w.getOrigin()) - t.Position());
                glm::quat q = inv * Glm(w.getRotation());
                if (!Near(p, Glm(m->local.getOrigin())) || !Near(q, Glm(m->local.getRotation()))) {
                    b.dirty = true;
                    break;
                }
            }
        }
        if (b.dirty)
            Rebuild(b);
        btRigidBody& body = *b.rigid;
        if (b.drag != rb.drag || b.angularDrag != rb.angularDrag) {
            b.drag = rb.drag;
            b.angularDrag = rb.angularDrag;
            body.setDamping(Damping(rb.drag), Damping(rb.angularDrag));
        }
        glm::vec3 g = rb.useGravity && !b.kinematic ? gravity : glm::vec3(0.0f);
        if (!(g == b.gravity)) {
            b.gravity = g;
            body.setGravity(Bt(g));
        }
        Transform& t = rb.GetTransform();
        if (forStep && rb._movePosition) {
            t.SetPosition(*rb._movePosition);
            rb._movePosition.reset();
        }
        glm::vec3 p = t.Position();
        glm::quat q = t.Rotation();
        if (b.kinematic) {
            body.setWorldTransform(Pose(p, q));
        } else if (!Near(p, b.writtenPosition) || !Near(q, b.writtenRotation)) {
            // Moved by code: teleport, keeping the velocity.
            body.setWorldTransform(Pose(p, q));
            body.setInterpolationWorldTransform(body.getWorldTransform());
            b.writtenPosition = p;
            b.writtenRotation = q;
        }
    }

    // ---- per step -------------------------------------------------------------

    void Sync(bool forStep) {
        if (relink) {
            // The layer matrix changed: pairs are filtered afresh.
            relink = false;
            for (auto& c : colliders)
                if (c->object && c->object->getBroadphaseHandle()) {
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
    void SyncForQuery() {
        const TimeState& t = World::Current().GetTime();
        if (dirty || syncedFrame != t.frameCount || syncedFixedTime != t.fixedTime)
            Sync(false);
    }

    bool Reports(const ColliderEntry& a, const ColliderEntry& b, bool trigger) const {
        if (a.owner && a.owner == b.owner)
            return false;
        if (Ignored(a.collider->GetGameObject()->layer, b.collider->GetGameObject()->layer))
            return false;
        if (trigger)
            return a.owner || b.owner;
        // Solid pairs report when a simulated body takes part.
        auto dynamic = [](const ColliderEntry& e) { return e.body && !e.body->kinematic; };
        return dynamic(a) || dynamic(b);
    }

    glm::vec3 VelocityOf(const ColliderEntry& e) const {
        return e.body ? e.body->stepVelocity : glm::vec3(0.0f);
    }

    std::map<Key, PairState> Touching() const {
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
                ColliderEntry* a = EntryAt(m->getBody0(), pt.m_index0);
                ColliderEntry* b = EntryAt(m->getBody1(), pt.m_index1);
                if (!a || !b || a == b)
                    continue;
                bool trigger = a->collider->isTrigger || b->collider->isTrigger;
                if (trigger && pt.getDistance() > kTriggerDepth)
                    continue;
                glm::vec3 normal = Glm(pt.m_normalWorldOnB); // from b toward a
                glm::vec3 point = Glm(pt.getPositionWorldOnB());
                if (a->id > b->id) {
                    std::swap(a, b);
                    normal = -normal;
                    point = Glm(pt.getPositionWorldOnA());
                }
                Key key{a->id, b->id};
                if (now.count(key) || !Reports(*a, *b, trigger))
                    continue;
                now.emplace(key, PairState{a->ref, b->ref, a->collider, b->collider, trigger, point, normal,
                                           VelocityOf(*a) - VelocityOf(*b)});
            }
        }
        return now;
    }

    void Step(float dt) {
        Sync(true);
        for (auto& b : bodies)
            b->stepVelocity = Glm(b->rigid->getLinearVelocity());
        world.stepSimulation(dt, 0);
        for (auto& b : bodies) {
            if (b->kinematic)
                continue;
            btRigidBody& body = *b->rigid;
            btVector3 w = body.getAngularVelocity();
            float limit = std::max(b->body->maxAngularVelocity, 0.0f);
            if (w.length() > limit)
                body.setAngularVelocity(w * (limit / w.length()));
            Transform& t = b->body->GetTransform();
            const btTransform& pose = body.getWorldTransform();
            t.SetPosition(Glm(pose.getOrigin()));
            t.SetRotation(Glm(pose.getRotation()));
            b->writtenPosition = t.Position();
            b->writtenRotation = t.Rotation();
        }
    }
};

// ---- calls ------------------------------------------------------------------

namespace {

enum class Call { Enter, Stay, Exit };

// Behaviours of the collider's object and of its body's or controller's object.
std::vector<Ref<Behaviour>> TargetsOf(Collider& c, GameObject* owner) {
    std::vector<Ref<Behaviour>> out;
    auto add = [&](GameObject* go) {
        for (auto& comp : go->Components())
            if (auto* b = dynamic_cast<Behaviour*>(comp.get()))
                out.emplace_back(b);
    };
    add(c.GetGameObject());
    if (owner && owner != c.GetGameObject() && owner->IsAlive())
        add(owner);
    return out;
}

GameObject* OwnerObject(Collider& c) {
    for (const Transform* t = &c.GetTransform(); t; t = t->Parent()) {
        GameObject* go = t->GetGameObject();
        for (auto& comp : go->Components()) {
            auto* b = dynamic_cast<Behaviour*>(comp.get());
            if ((dynamic_cast<Rigidbody*>(comp.get()) || dynamic_cast<CharacterController*>(comp.get())) &&
                b->IsActiveAndEnabled())
                return go;
        }
    }
    return nullptr;
}

void Deliver(Collider& self, Collider& other, bool trigger, Call call, glm::vec3 point, glm::vec3 normal,
             glm::vec3 relativeVelocity) {
    if (!self.GetGameObject())
        return;
    Collision collision;
    if (!trigger) {
        collision.collider = &other;
        collision.gameObject = other.GetGameObject();
        collision.rigidbody = other.IsAlive() ? other.AttachedRigidbody() : nullptr;
        collision.point = point;
        collision.normal = normal;
        collision.relativeVelocity = relativeVelocity;
    }
    for (Ref<Behaviour>& ref : TargetsOf(self, OwnerObject(self))) {
        Behaviour* b = ref.Get();
        if (!b || !b->IsActiveAndEnabled())
            continue;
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
            Log::Error("physics call of {} failed: {}", b->GetName(), e.what());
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
    e->id = collider.GetHandle().index;
    e->character = dynamic_cast<CharacterController*>(&collider);
    m.colliderOf[&collider] = e.get();
    m.colliders.push_back(std::move(e));
    m.dirty = true; // the next sync places it (and whatever changes hands with it)
}

void PhysicsWorld::RemoveCollider(Collider& collider) {
    Impl& m = *_impl;
    auto it = m.colliderOf.find(&collider);
    if (it == m.colliderOf.end())
        return;
    ColliderEntry* e = it->second;
    m.Detach(*e);
    m.colliderOf.erase(it);
    std::erase_if(m.colliders, [&](auto& p) { return p.get() == e; });
    m.dirty = true;
    // Its pairs end now; the calls go out once the tables are consistent.
    std::vector<Impl::PairState> ended;
    for (auto p = m.pairs.begin(); p != m.pairs.end();)
        if (p->second.rawA == &collider || p->second.rawB == &collider) {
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
        Deliver(*a, *b, p.trigger, Call::Exit, p.point, p.normal, p.relativeVelocity);
        Deliver(*b, *a, p.trigger, Call::Exit, p.point, -p.normal, -p.relativeVelocity);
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
    m.Rebuild(*m.bodies.back());
    m.dirty = true;
}

void PhysicsWorld::RemoveBody(Rigidbody& body) {
    Impl& m = *_impl;
    auto it = m.bodyOf.find(&body);
    if (it == m.bodyOf.end())
        return;
    BodyEntry* b = it->second;
    for (ColliderEntry* member : b->members) {
        member->body = nullptr;
        member->assigned = false;
    }
    b->members.clear();
    for (auto& c : m.colliders)
        if (c->owner == body.GetGameObject())
            c->assigned = false;
    m.RemoveFromWorld(*b);
    m.bodyOf.erase(it);
    std::erase_if(m.bodies, [&](auto& p) { return p.get() == b; });
    m.dirty = true;
}

void PhysicsWorld::DropDestroyed() {
    Impl& m = *_impl;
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
    for (auto& [key, pair] : m.pairs)
        if (!now.count(key) || now.at(key).trigger != pair.trigger)
            calls.push_back({key, pair, Call::Exit});
    for (auto& [key, pair] : now) {
        auto old = m.pairs.find(key);
        calls.push_back(
            {key, pair,
             old != m.pairs.end() && old->second.trigger == pair.trigger ? Call::Stay : Call::Enter});
    }
    m.pairs = std::move(now);
    // A call may switch colliders off or destroy objects: check both sides each time.
    for (Pending& p : calls) {
        Collider* a = p.pair.a.Get();
        Collider* b = p.pair.b.Get();
        if (!a || !b || (p.call != Call::Exit && !m.pairs.count(p.key)))
            continue;
        Deliver(*a, *b, p.pair.trigger, p.call, p.pair.point, p.pair.normal, p.pair.relativeVelocity);
        if ((a = p.pair.a.Get()) && (b = p.pair.b.Get()) && (p.call == Call::Exit || m.pairs.count(p.key)))
            Deliver(*b, *a, p.pair.trigger, p.call, p.pair.point, -p.pair.normal, -p.pair.relativeVelocity);
    }
}

// ---- bodies -------------------------------------------------------------------

void PhysicsWorld::AddForce(Rigidbody& rb, glm::vec3 v, ForceMode mode, bool torque) {
    Impl& m = *_impl;
    auto it = m.bodyOf.find(&rb);
    if (it == m.bodyOf.end())
        return;
    BodyEntry& b = *it->second;
    if (b.dirty)
        m.Rebuild(b);
    if (b.kinematic)
        return;
    btRigidBody& body = *b.rigid;
    float mass = std::max(rb.mass, 1e-4f);
    btVector3 value = Bt(v);
    if (!torque) {
        switch (mode) {
        case ForceMode::Force:
            body.applyCentralForce(value);
            break;
        case ForceMode::Acceleration:
            body.applyCentralForce(value * mass);
            break;
        case ForceMode::Impulse:
            body.setLinearVelocity(body.getLinearVelocity() + value / mass);
            break;
        case ForceMode::VelocityChange:
            body.setLinearVelocity(body.getLinearVelocity() + value);
            break;
        }
    } else {
        btMatrix3x3 inertia = body.getInvInertiaTensorWorld().inverse();
        switch (mode) {
        case ForceMode::Force:
            body.applyTorque(value);
            break;
        case ForceMode::Acceleration:
            body.applyTorque(inertia * value);
            break;
        case ForceMode::Impulse:
            body.applyTorqueImpulse(value);
            break;
        case ForceMode::VelocityChange:
            body.setAngularVelocity(body.getAngularVelocity() + value);
            break;
        }
    }
}

void PhysicsWorld::SetVelocity(Rigidbody& rb, glm::vec3 linear, glm::vec3 angular) {
    auto it = _impl->bodyOf.find(&rb);
    if (it == _impl->bodyOf.end() || it->second->kinematic)
        return;
    it->second->rigid->setLinearVelocity(Bt(linear));
    it->second->rigid->setAngularVelocity(Bt(angular));
}

void PhysicsWorld::ReadVelocity(const Rigidbody& rb) const {
    auto it = _impl->bodyOf.find(&rb);
    if (it == _impl->bodyOf.end())
        return;
    rb._velocity = Glm(it->second->rigid->getLinearVelocity());
    rb._angularVelocity = Glm(it->second->rigid->getAngularVelocity());
}

// ---- queries ------------------------------------------------------------------

namespace {

struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
    RayCallback(const btVector3& from, const btVector3& to, uint32_t mask, bool triggers)
        : ClosestRayResultCallback(from, to), layerMask(mask), hitTriggers(triggers) {}
    uint32_t layerMask;
    bool hitTriggers;
    ColliderEntry* entry = nullptr;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return o->getUserIndex() == kColliderTag || o->getUserIndex() == kBodyTag;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        int part = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        ColliderEntry* e = PhysicsWorld::Impl::EntryAt(r.m_collisionObject, part);
        if (!e)
            return m_closestHitFraction;
        int layer = e->collider->GetGameObject()->layer;
        if (layer < 0 || layer > 31 || !((layerMask >> layer) & 1u))
            return m_closestHitFraction;
        if (e->collider->isTrigger && !hitTriggers)
            return m_closestHitFraction;
        entry = e;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
};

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

bool PhysicsWorld::Raycast(glm::vec3 origin, glm::vec3 direction, RaycastHit& hit, float maxDistance,
                           uint32_t layerMask, bool hitTriggers) {
    DropDestroyed();
    hit = {};
    float len = glm::length(direction);
    if (len < 1e-9f || !(maxDistance > 0.0f))
        return false;
    Impl& m = *_impl;
    m.SyncForQuery();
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

// ---- layers and gravity ----------------------------------------------------------

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        Log::Error("IgnoreLayerCollision: layers must be 0..31 (got {} and {})", a, b);
        return;
    }
    Impl& m = *_impl;
    if (m.Ignored(a, b) == ignore)
        return;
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
    _impl->gravity = gravity;
    _impl->world.setGravity(Bt(gravity));
}

glm::vec3 PhysicsWorld::Gravity() const {
    return _impl->gravity;
}

} // namespace engine
