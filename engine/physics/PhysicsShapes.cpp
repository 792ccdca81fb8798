// Collider shapes: what each is made from, the Bullet shape built from that
// and where it sits in the world.
#include "engine/physics/BulletWorld.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/mesh/MeshShape.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/SphereCollider.h"

namespace engine {

// The bounding box of a primitive mesh, worked out once per kind.
void MeshBounds(PrimitiveType type, glm::vec3& lo, glm::vec3& hi) {
    // There are eight slots and the index wraps, so kinds numbered 8 or higher would need a larger
    // table to keep a slot of their own.
    static std::array<std::pair<glm::vec3, glm::vec3>, 8> cache;
    static std::array<bool, 8> known{};
    auto i = size_t(type) % cache.size();
    if (!known[i]) {
        // The limits start inside out, so the first vertex replaces both.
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

// KeyOf casts without a check on the strength of this answer, so each type here has to match its
// cast there.
ColliderType PhysicsWorld::Impl::TypeOf(const Collider& c) {
    if (dynamic_cast<const BoxCollider*>(&c))
        return ColliderType::Box;
    if (dynamic_cast<const SphereCollider*>(&c))
        return ColliderType::Sphere;
    if (dynamic_cast<const CapsuleCollider*>(&c))
        return ColliderType::Capsule;
    if (dynamic_cast<const CharacterController*>(&c))
        return ColliderType::Character;
    if (dynamic_cast<const MeshCollider*>(&c))
        return ColliderType::Mesh;
    return ColliderType::Other;
}

// Gathers what the shape is made from into a value that can be compared. Assign builds a new shape
// only when the key differs, so anything that alters the shape has to show up in it.
ShapeKey PhysicsWorld::Impl::KeyOf(const ColliderEntry& e, glm::vec3 scale) {
    const Collider& c = *e.collider;
    ShapeKey k;
    // A mirrored object has a negative scale, but sizes must stay positive.
    glm::vec3 s = glm::abs(scale);
    switch (e.type) {
    case ColliderType::Box: {
        auto& box = static_cast<const BoxCollider&>(c);
        k.kind = ShapeKind::Box;
        // A box of size (2,1,1) under scale (1,3,1) gets half extents (1, 1.5, 0.5).
        glm::vec3 he = glm::abs(box.size) * s * 0.5f;
        k.dims = {he.x, he.y, he.z, 0};
        break;
    }
    case ColliderType::Sphere:
        k.kind = ShapeKind::Sphere;
        // A sphere can't be stretched, so the largest of the three scales decides.
        k.dims[0] = std::abs(static_cast<const SphereCollider&>(c).radius) * std::max({s.x, s.y, s.z});
        break;
    case ColliderType::Capsule: {
        auto& capsule = static_cast<const CapsuleCollider&>(c);
        k.kind = ShapeKind::Capsule;
        k.axis = std::clamp(capsule.direction, 0, 2);
        // The two axes across the capsule: for direction 1 they are 2 and 0. The larger of their
        // scales sets the radius, while the scale along the axis sets the height.
        int u = (k.axis + 1) % 3, v = (k.axis + 2) % 3;
        k.dims[0] = std::abs(capsule.radius) * std::max(s[u], s[v]);
        k.dims[1] = std::abs(capsule.height) * s[k.axis];
        break;
    }
    case ColliderType::Character: {
        auto& cc = static_cast<const CharacterController&>(c);
        k.kind = ShapeKind::Character;
        k.dims[0] = std::abs(cc.radius) * std::max(s.x, s.z);
        k.dims[1] = std::abs(cc.height) * s.y;
        break;
    }
    case ColliderType::Mesh: {
        auto& mesh = static_cast<const MeshCollider&>(c);
        auto* shown = c.GetComponent<MeshShape>();
        k.mesh = shown ? int(shown->mesh) : -1;
        // A hull needs a mesh to take its points from; without one even a convex collider becomes
        // a box.
        k.kind = mesh.convex && shown ? ShapeKind::Hull : ShapeKind::Box;
        if (k.kind == ShapeKind::Box) {
            glm::vec3 lo(-0.5f), hi(0.5f);
            if (shown)
                MeshBounds(shown->mesh, lo, hi);
            glm::vec3 he = (hi - lo) * s * 0.5f;
            // Uses the signed scale, unlike the half extents, so that the box's offset is mirrored
            // with the object. Bounds from (0,0,0) to (2,2,2) at scale 1 give half extents of 1
            // and a middle of (1,1,1), which sets the flag that WorldPoseOf reads.
            glm::vec3 mid = (hi + lo) * 0.5f * scale;
            k.dims = {he.x, he.y, he.z, 0};
            k.mesh = shown ? int(shown->mesh) : -1;
            // A bounding box off the object's origin moves with the center.
            if (glm::length(mid) > 1e-6f)
                k.dims[3] = 1.0f;
        } else {
            // The hull's points come from the mesh, so its key needs only the scale beside the
            // mesh number.
            k.dims = {s.x, s.y, s.z, 0};
        }
        break;
    }
    case ColliderType::Other:
        break;
    }
    return k;
}

std::unique_ptr<btCollisionShape> PhysicsWorld::Impl::MakeShape(const ShapeKey& k, const Collider& c) {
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
        // The component's height includes the round ends, while Bullet wants only the straight
        // part: height 2 with radius 0.5 gives 1. A height below the diameter gives 0, which
        // leaves a sphere.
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
        // Passing false puts off the bounds, which are worked out once after all points and the
        // scale are in.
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
    Log::Error("Collider: {} has no shape the physics knows", c.GetName());
    // The caller always gets a shape, here a tiny sphere, so it can go on without a null test.
    return std::make_unique<btSphereShape>(kMinHalfExtent);
}

// Where the shape sits in the world: its object's pose, moved by center.
btTransform PhysicsWorld::Impl::WorldPoseOf(const ColliderEntry& e) {
    const Transform& t = e.collider->GetTransform();
    glm::vec3 scale = t.LossyScale();
    // The center is in the object's own units: (0,1,0) under scale 2 on an unrotated object at
    // (5,0,0) puts the shape at (5,2,0).
    glm::vec3 center = e.collider->center * scale;
    // Reads the flag from the entry's stored key, so Assign has to store the key before it asks
    // for the pose.
    if (e.type == ColliderType::Mesh && e.key.dims[3] != 0.0f)
        if (auto* shown = e.collider->GetComponent<MeshShape>()) {
            glm::vec3 lo, hi;
            MeshBounds(shown->mesh, lo, hi);
            center += (hi + lo) * 0.5f * scale;
        }
    // A character's center turns with the object, but its capsule stays upright.
    if (e.character)
        return Pose(t.Position() + t.Rotation() * center, glm::quat(1, 0, 0, 0));
    glm::quat q = t.Rotation();
    return Pose(t.Position() + q * center, q);
}

} // namespace engine
