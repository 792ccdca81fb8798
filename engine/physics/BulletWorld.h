#pragma once

// The Bullet side of PhysicsWorld: conversions, the collider and body entries
// and the Impl that holds them. Only engine/physics sources include this.

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/mesh/Primitives.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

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

inline btVector3 Bt(glm::vec3 v) {
    return {v.x, v.y, v.z};
}
inline glm::vec3 Glm(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion Bt(glm::quat q) {
    return {q.x, q.y, q.z, q.w};
}
inline glm::quat Glm(const btQuaternion& q) {
    return {q.w(), q.x(), q.y(), q.z()};
}
inline btTransform Pose(glm::vec3 p, glm::quat q) {
    return btTransform(Bt(q), Bt(p));
}

// Bullet's damping keeps (1 - d)^dt of the speed; drag takes e^(-drag·dt).
inline float Damping(float drag) {
    return std::clamp(1.0f - std::exp(-std::max(drag, 0.0f)), 0.0f, 1.0f);
}

inline bool Near(glm::vec3 a, glm::vec3 b) {
    glm::vec3 d = glm::abs(a - b);
    return d.x < 1e-5f && d.y < 1e-5f && d.z < 1e-5f;
}
inline bool Near(glm::quat a, glm::quat b) {
    return std::abs(glm::dot(a, b)) > 1.0f - 1e-7f;
}

// The bounding box of a primitive mesh, worked out once per kind.
void MeshBounds(PrimitiveType type, glm::vec3& lo, glm::vec3& hi);

enum class ShapeKind { None, Box, Sphere, Capsule, Hull, Character };

// A collider's class, read once when it registers.
enum class ColliderType { Other, Box, Sphere, Capsule, Character, Mesh };

// What a collider's shape is made from; a change rebuilds the shape.
struct ShapeKey {
    ShapeKind kind = ShapeKind::None;
    std::array<float, 4> dims{};
    int axis = 1;
    int mesh = -1;
    friend bool operator==(const ShapeKey&, const ShapeKey&) = default;
};

struct BodyEntry;

// Which body or controller a collider reports for, as last worked out from
// the hierarchy: it holds while no collider or body came or went (the
// world's membership count) and the collider's chain of parents is the same.
struct Resolution {
    uint64_t membership = ~uint64_t(0);
    std::vector<const Transform*> chain; // the collider's transform up to its root
    BodyEntry* body = nullptr;
    GameObject* owner = nullptr;
    bool character = false;
};

// The behaviours a collider's calls go to (its object's and its owner's),
// as last collected: it holds while the owner and both objects' components
// (told by their handles, in order) are the same.
struct CallTargets {
    GameObject* owner = nullptr;
    std::vector<Handle> components;
    std::vector<Ref<Behaviour>> behaviours;
};

struct ColliderEntry {
    Collider* collider = nullptr;
    Ref<Collider> ref;
    uint32_t id = 0;
    ColliderType type = ColliderType::Other;
    CharacterController* character = nullptr;
    Resolution resolved;
    CallTargets targets;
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

// Bullet's pools of contact manifolds and pair algorithms: its default holds
// 4,096 of each (4 MB, written through at once); a scene of ours keeps well
// under a few hundred pairs touching, and past the pool Bullet allocates each
// one by itself.
inline btDefaultCollisionConstructionInfo PoolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 512;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
    return info;
}

struct PhysicsWorld::Impl : btOverlapFilterCallback {
    btDefaultCollisionConfiguration config{PoolSizes()};
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

    std::vector<std::unique_ptr<ColliderEntry>> colliders;
    std::vector<std::unique_ptr<BodyEntry>> bodies;
    std::unordered_map<const Collider*, ColliderEntry*> colliderOf;
    std::unordered_map<const Rigidbody*, BodyEntry*> bodyOf;
    std::array<uint32_t, GameObject::LayerCount> ignore{}; // bit b of ignore[a]: layers a and b do not meet
    glm::vec3 gravity{0.0f, -9.81f, 0.0f};
    bool relink = false;
    bool dirty = true;
    uint64_t membership = 0; // counts colliders and bodies coming and going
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

    Impl();
    ~Impl() override;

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
        if (!GameObject::IsLayer(a) || !GameObject::IsLayer(b))
            return false;
        return (ignore[size_t(a)] >> b) & 1u;
    }

    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;

    // ---- shapes (PhysicsShapes.cpp) --------------------------------------------

    static ColliderType TypeOf(const Collider& c);
    static ShapeKey KeyOf(const ColliderEntry& e, glm::vec3 scale);
    static std::unique_ptr<btCollisionShape> MakeShape(const ShapeKey& k, const Collider& c);
    static btTransform WorldPoseOf(const ColliderEntry& e);

    // ---- membership (PhysicsMembership.cpp) ------------------------------------

    void AddObject(ColliderEntry& e);
    void Detach(ColliderEntry& e);
    // From the live hierarchy; Resolve keeps the answer until it can change.
    void ResolveNow(const Collider& c, BodyEntry*& body, GameObject*& owner, bool& character) const;
    const Resolution& Resolve(ColliderEntry& e);
    void Assign(ColliderEntry& e);
    // The object of the body or controller c reports for, and the behaviours
    // its calls go to; c need not be registered (one being switched off).
    GameObject* CallOwner(Collider& c);
    std::vector<Ref<Behaviour>> CallTargetsOf(Collider& c, GameObject* owner);

    // ---- bodies (PhysicsBodies.cpp) --------------------------------------------

    void RemoveFromWorld(BodyEntry& b);
    void Rebuild(BodyEntry& b);
    void SyncBody(BodyEntry& b, bool forStep);

    // ---- per step (PhysicsStep.cpp) --------------------------------------------

    void Sync(bool forStep);
    void SyncForQuery();
    bool Reports(const ColliderEntry& a, const ColliderEntry& b, bool trigger) const;
    glm::vec3 VelocityOf(const ColliderEntry& e) const;
    std::map<Key, PairState> Touching() const;
    void Step(float dt);
};

} // namespace engine
