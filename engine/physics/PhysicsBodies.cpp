// Rigidbodies: building each from its members, bringing it to its component
// before a step, and forces and velocities from code.
#include "engine/physics/BulletWorld.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace engine {

// The flag makes this harmless for an entry that has no body yet or is already out of the world.
void PhysicsWorld::Impl::RemoveFromWorld(BodyEntry& b) {
    if (b.inWorld)
        world.removeRigidBody(b.rigid.get());
    b.inWorld = false;
}

// Makes a new Bullet body from the component and its member colliders. The order matters: the old
// body leaves the world first, its motion and pending forces are read while it still exists, and
// only then are its shapes and the body itself replaced.
void PhysicsWorld::Impl::Rebuild(BodyEntry& b) {
    RemoveFromWorld(b);
    Rigidbody& rb = *b.body;
    const Transform& t = rb.GetTransform();
    glm::vec3 bodyPos = t.Position();
    glm::quat bodyRot = t.Rotation();
    // The first build has no old body to ask, so it starts from the velocities kept on the
    // component.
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
        // The member's pose as seen from the body. For an unrotated body at (10,0,0) and a member
        // at (12,1,0), the local origin is (2,1,0). SyncBody later compares against this value to
        // notice a moved member.
        m->local = Pose(inv * (Glm(world.getOrigin()) - bodyPos), inv * Glm(world.getRotation()));
    }
    // A lone collider that sits exactly on the body's pose can be used as it is; any offset or
    // turn needs a compound to carry it.
    if (b.members.size() == 1 && Near(Glm(b.members[0]->local.getOrigin()), glm::vec3(0.0f)) &&
        Near(Glm(b.members[0]->local.getRotation()), glm::quat(1, 0, 0, 0))) {
        shape = b.members[0]->shape.get();
    } else if (!b.members.empty()) {
        b.compound = std::make_unique<btCompoundShape>(false, int(b.members.size()));
        for (ColliderEntry* m : b.members)
            b.compound->addChildShape(m->local, m->shape.get());
        shape = b.compound.get();
    } else {
        // Bullet needs a shape even for a body without colliders. This small sphere gives it an
        // inertia, and the empty mask used below when the body is added keeps it from touching
        // anything.
        b.placeholder = std::make_unique<btSphereShape>(0.05f);
        shape = b.placeholder.get();
    }
    b.kinematic = rb.isKinematic;
    b.mass = rb.mass;
    if (!b.kinematic && !(rb.mass > 0.0f))
        Log::Error("Rigidbody: {} has mass {}; it weighs 0.0001 instead", rb.GetName(), rb.mass);
    // Bullet treats mass 0 as a body that forces don't move, which is what a kinematic one needs.
    // A dynamic body must therefore stay above zero: a mass of 0 or -2 becomes 0.0001.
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
    // Keeps Bullet from writing the world's gravity into the body when it is added; SyncBody sets
    // gravity for each body, because useGravity can differ.
    b.rigid->setFlags(b.rigid->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    if (b.kinematic)
        b.rigid->setCollisionFlags(b.rigid->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    // The body never goes to sleep, so velocities and forces set from code act without having to
    // wake it.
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
    // The new body has none of these settings yet. Clearing the remembered values makes SyncBody
    // see a difference and write them again; NaN equals nothing, so gravity is written even when
    // it is zero.
    b.drag = b.angularDrag = -1.0f;
    b.gravity = glm::vec3(NAN);
    // The body starts at the transform's pose, so the next sync must not take that pose for a move
    // made by code.
    b.writtenPosition = bodyPos;
    b.writtenRotation = bodyRot;
    b.dirty = false;
}

// Brings the Bullet body in line with its component: first a rebuild if the body's make-up has
// changed, then damping and gravity, then the pose. With forStep false a waiting move position is
// left for the next real step.
void PhysicsWorld::Impl::SyncBody(BodyEntry& b, bool forStep) {
    Rigidbody& rb = *b.body;
    // Mass is not compared for a kinematic body, since it is built with mass 0 whatever the
    // component says.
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
    // Taken only after the possible rebuild, which replaces the object behind b.rigid.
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
    // Goes through the transform, so the pose code below picks it up like any other move, and is
    // cleared so that it applies once.
    if (forStep && rb._movePosition) {
        t.SetPosition(*rb._movePosition);
        rb._movePosition.reset();
    }
    glm::vec3 p = t.Position();
    glm::quat q = t.Rotation();
    // A kinematic body follows its transform on every sync. A dynamic one is moved only when the
    // transform has left the last written pose; otherwise the simulated pose stands.
    if (b.kinematic) {
        body.setWorldTransform(Pose(p, q));
    } else if (!Near(p, b.writtenPosition) || !Near(q, b.writtenRotation)) {
        // Moved by code: teleport, keeping the velocity.
        body.setWorldTransform(Pose(p, q));
        // Without this the body would keep an interpolation pose from before the jump.
        body.setInterpolationWorldTransform(body.getWorldTransform());
        b.writtenPosition = p;
        b.writtenRotation = q;
    }
}

// Adds a push or a turn to a registered body; an unregistered or kinematic one ignores it. Force
// and Acceleration add to the totals Bullet uses in the next step, while the other two modes
// change the velocity at once.
void PhysicsWorld::AddForce(Rigidbody& rb, glm::vec3 v, ForceMode mode, bool torque) {
    Impl& m = *_impl;
    auto it = m.bodyOf.find(&rb);
    if (it == m.bodyOf.end())
        return;
    BodyEntry& b = *it->second;
    // A body made dynamic by code this frame takes the push.
    if (b.dirty || b.kinematic != rb.isKinematic)
        m.Rebuild(b);
    if (b.kinematic)
        return;
    btRigidBody& body = *b.rigid;
    // Has the same lower limit as Rebuild, so the conversions below agree with the body's real
    // mass. With mass 2 and v = 3, Acceleration applies a force of 6, Impulse adds 1.5 to the
    // velocity and VelocityChange adds 3.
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
        // Bullet stores the inverse inertia in world axes; inverting it gives the tensor that
        // turns an angular acceleration into the torque needed for it.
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
    // With no registered body the component keeps the velocities it last had.
    if (it == _impl->bodyOf.end())
        return;
    rb._velocity = Glm(it->second->rigid->getLinearVelocity());
    rb._angularVelocity = Glm(it->second->rigid->getAngularVelocity());
}

} // namespace engine
