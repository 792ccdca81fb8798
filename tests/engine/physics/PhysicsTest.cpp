/*
 * Drives the physics through small scenes and checks triggers, collisions, rays, forces, character
 * movement and the reading of physics fields from JSON. The fixture builds grounds, triggers,
 * balls and characters, and many of them carry a Probe that counts the callbacks its object
 * receives. Bodies move and overlaps are reported while the world steps, whereas a character moves
 * inside its own Move call, and rays answer without a step. Expected numbers follow from the sizes
 * and speeds in each scene, so changing a fixture default shifts the results of many tests.
 */
#include "engine/physics/Physics.h"
#include "engine/EngineTypes.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collision.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/serialize/JsonDocument.h"
#include "engine/serialize/LoadContext.h"
#include "engine/serialize/ObjectReader.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace engine;

namespace {

// Fifty steps make one second; the step counts and distances below rely on it.
constexpr double kStep = 0.02;

// Counts the calls its object gets, by kind and by the other side's name.
struct Probe : Behaviour {
    int enter = 0, stay = 0, exit = 0;
    int collisionEnter = 0, collisionStay = 0, collisionExit = 0;
    int enter2D = 0, stay2D = 0, exit2D = 0;
    std::string lastOther;
    // Keeps a copy, so the details of the landing can be examined long after the callback has
    // returned.
    Collision lastCollision;
    void OnTriggerEnter(Collider& other) override {
        ++enter;
        lastOther = other.GetName();
    }
    void OnTriggerStay(Collider&) override { ++stay; }
    void OnTriggerExit(Collider& other) override {
        ++exit;
        lastOther = other.GetName();
    }
    void OnCollisionEnter(const Collision& c) override {
        ++collisionEnter;
        lastCollision = c;
    }
    void OnCollisionStay(const Collision&) override { ++collisionStay; }
    void OnCollisionExit(const Collision&) override { ++collisionExit; }
    void OnTriggerEnter2D(Collider2D&) override { ++enter2D; }
    void OnTriggerStay2D(Collider2D&) override { ++stay2D; }
    void OnTriggerExit2D(Collider2D&) override { ++exit2D; }
};

class PhysicsTest : public ::testing::Test {
protected:
    World world;

    // A static box whose top face is at y = 0.
    GameObject* Ground(glm::vec3 size = {20, 1, 20}, glm::vec3 at = {0, -0.5f, 0}) {
        GameObject* go = GameObject::Create("Ground");
        // A box is placed by its centre: -0.5 plus half its height of 1 puts the top at 0. A
        // caller that changes the height must adjust the position too.
        go->GetTransform().SetPosition(at);
        go->AddComponent<BoxCollider>()->size = size;
        return go;
    }
    GameObject* Trigger(glm::vec3 at, glm::vec3 size = {1, 1, 1}) {
        GameObject* go = GameObject::Create("Trigger");
        go->GetTransform().SetPosition(at);
        auto* box = go->AddComponent<BoxCollider>();
        box->size = size;
        box->isTrigger = true;
        // The Probe comes before anything a test adds later, so the object already has its counter
        // when another behaviour joins it.
        go->AddComponent<Probe>();
        return go;
    }
    GameObject* Ball(glm::vec3 at, bool gravity = true) {
        GameObject* go = GameObject::Create("Ball");
        go->GetTransform().SetPosition(at);
        go->AddComponent<SphereCollider>()->radius = 0.25f;
        // The mass stays at its default, which the first test relies on when it expects an impulse
        // of 5 to give 5 m/s.
        go->AddComponent<Rigidbody>()->useGravity = gravity;
        go->AddComponent<Probe>();
        return go;
    }
    CharacterController* Character(glm::vec3 at) {
        GameObject* go = GameObject::Create("Character");
        go->GetTransform().SetPosition(at);
        go->AddComponent<Probe>();
        return go->AddComponent<CharacterController>();
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i)
            world.Step(kStep);
    }
};

} // namespace

TEST_F(PhysicsTest, BallPushedThroughTriggerEntersStaysAndExitsOnBothSides) {
    GameObject* trigger = Trigger({2, 0, 0});
    GameObject* ball = Ball({0, 0, 0}, false);
    ball->GetComponent<Rigidbody>()->AddForce({5, 0, 0}, ForceMode::Impulse); // 5 m/s
    auto* t = trigger->GetComponent<Probe>();
    auto* b = ball->GetComponent<Probe>();
    Steps(10); // 1 m: not yet touching (the ball's front is at 1.25, the box starts at 1.5)
    EXPECT_EQ(t->enter, 0);
    Steps(10);
    EXPECT_EQ(t->enter, 1);
    EXPECT_EQ(b->enter, 1);
    EXPECT_EQ(t->lastOther, "Ball");
    EXPECT_EQ(b->lastOther, "Trigger");
    EXPECT_GT(t->stay, 0);
    // Both objects of a pair hear the same overlap, so their counts must match whatever the exact
    // number is.
    EXPECT_EQ(t->stay, b->stay);
    EXPECT_EQ(t->exit, 0);
    Steps(30); // at x = 5: well past
    EXPECT_EQ(t->enter, 1);
    EXPECT_EQ(t->exit, 1);
    EXPECT_EQ(b->exit, 1);
    // Overlap from x = 1.25 to 2.75 at 0.1 m per step: 15 steps, the first of them the Enter.
    EXPECT_NEAR(t->stay, 14, 1);
    // 50 steps at 0.1 m each; passing through a trigger must not slow the ball down.
    EXPECT_NEAR(ball->GetTransform().Position().x, 5.0f, 1e-3f);
}

TEST_F(PhysicsTest, RayFromAboveHitsTheGroundAndALayerMaskSkipsIt) {
    GameObject* ground = Ground();
    RaycastHit hit;
    // No step has run since the ground was created, so a ray has to see new colliders at once.
    ASSERT_TRUE(Physics::Raycast({1, 5, 2}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider, ground->GetComponent<BoxCollider>());
    EXPECT_NEAR(hit.point.x, 1.0f, 1e-4f);
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-4f);
    EXPECT_NEAR(hit.point.z, 2.0f, 1e-4f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
    EXPECT_NEAR(hit.distance, 5.0f, 1e-4f);
    // The ground is 5 away and the ray ends after 4.
    EXPECT_FALSE(Physics::Raycast({1, 5, 2}, {0, -1, 0}, hit, 4.0f));
    ground->layer = Physics::NameToLayer("Water");
    // The masks show that "Water" is layer 4: the first one leaves out just that bit, the second
    // one has nothing else. Here the ground is within reach and missed because of its layer.
    EXPECT_FALSE(Physics::Raycast({1, 5, 2}, {0, -1, 0}, hit, 10.0f, ~(1u << 4)));
    EXPECT_TRUE(Physics::Raycast({1, 5, 2}, {0, -1, 0}, hit, 10.0f, 1u << 4));
    // Triggers only when asked for.
    Trigger({1, 2, 2});
    // The trigger's top is at y = 2.5, nearer than the ground, so the default ray must pass
    // through it. The same ray with triggers included stops there after 2.5.
    ASSERT_TRUE(Physics::Raycast({1, 5, 2}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider->GetName(), "Ground");
    ASSERT_TRUE(Physics::Raycast({1, 5, 2}, {0, -1, 0}, hit, 10.0f, Physics::AllLayers, true));
    EXPECT_EQ(hit.collider->GetName(), "Trigger");
    EXPECT_NEAR(hit.distance, 2.5f, 1e-4f);
}

TEST_F(PhysicsTest, FallingBodyComesToRestOnTheGroundAndReportsTheCollision) {
    Ground();
    GameObject* ball = Ball({0, 2, 0});
    // Three seconds. The ball falls 1.75 m before it touches, which takes about 0.6 s or 30 steps,
    // so around 120 steps remain for the Stay calls counted below.
    Steps(150);
    auto* rb = ball->GetComponent<Rigidbody>();
    EXPECT_NEAR(ball->GetTransform().Position().y, 0.25f, 0.02f);
    EXPECT_LT(glm::length(rb->Velocity()), 0.05f);
    auto* p = ball->GetComponent<Probe>();
    EXPECT_EQ(p->collisionEnter, 1);
    EXPECT_GT(p->collisionStay, 100);
    EXPECT_EQ(p->lastCollision.gameObject->name, "Ground");
    EXPECT_GT(p->lastCollision.normal.y, 0.9f);            // from the ground toward the ball
    EXPECT_LT(p->lastCollision.relativeVelocity.y, -5.0f); // falling at ~6 m/s when it landed
    // Lifted off by code: a teleport, then the contact ends.
    ball->GetTransform().SetPosition({0, 5, 0});
    // A single step is enough for the Exit, and the ball has hardly begun to fall again, so it is
    // still above 4.9.
    Steps(1);
    EXPECT_EQ(p->collisionExit, 1);
    EXPECT_GT(ball->GetTransform().Position().y, 4.9f);
}

TEST_F(PhysicsTest, ForceModesChangeTheVelocityAsTheyShould) {
    struct Case {
        ForceMode mode;
        float mass;
        float expected; // m/s after one step from 2 along x
    };
    // With mass 2 and an input of 2, Force gives 2 / 2 * 0.02 = 0.02 and Acceleration 2 * 0.02 =
    // 0.04, as the mass drops out. Impulse gives 2 / 2 = 1 without the step length, and
    // VelocityChange gives 2 directly.
    for (Case c : {Case{ForceMode::Force, 2.0f, 0.02f}, Case{ForceMode::Acceleration, 2.0f, 0.04f},
                   Case{ForceMode::Impulse, 2.0f, 1.0f}, Case{ForceMode::VelocityChange, 2.0f, 2.0f}}) {
        GameObject* ball = Ball({0, 0, 0}, false);
        auto* rb = ball->GetComponent<Rigidbody>();
        rb->mass = c.mass;
        rb->AddForce({2, 0, 0}, c.mode);
        world.Step(kStep);
        EXPECT_NEAR(rb->Velocity().x, c.expected, 1e-4f) << int(c.mode);
        Destroy(ball);
        // Lets the destroyed ball go before the next one appears at the same place, where the two
        // would push each other apart.
        world.Step(0.001);
    }
}

TEST_F(PhysicsTest, ChildCollidersBelongToTheBody) {
    Ground();
    GameObject* body = GameObject::Create("Body");
    body->GetTransform().SetPosition({0, 1, 0});
    body->AddComponent<Rigidbody>();
    GameObject* foot = GameObject::Create("Foot", body);
    foot->GetTransform().SetLocalPosition({0, -0.5f, 0});
    foot->AddComponent<BoxCollider>()->size = {1, 0.2f, 1};
    // Asked before any step: the collider finds the body on its parent straight away.
    EXPECT_EQ(foot->GetComponent<BoxCollider>()->AttachedRigidbody(), body->GetComponent<Rigidbody>());
    Steps(100);
    // The foot's bottom (0.6 below the body) rests on the ground.
    EXPECT_NEAR(body->GetTransform().Position().y, 0.6f, 0.03f);
}

TEST_F(PhysicsTest, CallsFollowThePartAsBodiesParentsAndBehavioursChange) {
    GameObject* trigger = Trigger({0, 0, 0});
    GameObject* carrier = GameObject::Create("Carrier");
    carrier->AddComponent<Rigidbody>()->useGravity = false;
    auto* first = carrier->AddComponent<Probe>();
    GameObject* part = GameObject::Create("Part", carrier);
    part->AddComponent<SphereCollider>()->radius = 0.25f;
    Steps(1);
    EXPECT_EQ(first->enter, 1) << "the body's object hears its part";
    GameObject* other = GameObject::Create("Other");
    other->AddComponent<Rigidbody>()->useGravity = false;
    auto* second = other->AddComponent<Probe>();
    // Added while the overlap is already running, so it hears a Stay and gets no Enter of its own.
    auto* late = carrier->AddComponent<Probe>();
    Steps(1);
    EXPECT_EQ(late->stay, 1) << "a behaviour added later hears the next call";

    // Carrier, Other and Part are all at the origin, so the part stays inside the trigger and
    // nothing but its body changes.
    part->SetParent(other);
    // Taken after the move to the new parent, so the comparison covers the steps that follow.
    int firstCalls = first->stay + first->exit;
    Steps(2);
    EXPECT_GT(second->enter + second->stay, 0) << "the new body's object hears it";
    EXPECT_EQ(first->stay + first->exit, firstCalls) << "the old one no longer does";

    // Without its body the part stands still, and statics do not meet.
    Destroy(other->GetComponent<Rigidbody>());
    Steps(1);
    // This is the trigger's first Exit, so handing the part from one body to another did not end
    // the overlap on the trigger's side.
    EXPECT_EQ(trigger->GetComponent<Probe>()->exit, 1);
    other->AddComponent<Rigidbody>()->useGravity = false;
    Steps(1);
    // Two Enters in total, the first step's and this one, so the change of parent added none
    // either.
    EXPECT_EQ(trigger->GetComponent<Probe>()->enter, 2) << "a body added again takes the part back";
}

TEST_F(PhysicsTest, CharacterStandsSlidesAlongAWallAndFallsOffALedge) {
    Ground({4, 1, 20}, {0, -0.5f, 0}); // ends at x = ±2
    GameObject* wall = GameObject::Create("Wall");
    wall->GetTransform().SetPosition({0, 1, 3});
    wall->AddComponent<BoxCollider>()->size = {4, 2, 1}; // its face at z = 2.5
    CharacterController* cc = Character({0, 0.5f, 0});
    Transform& t = cc->GetTransform();
    // Lands skinWidth above the ground; then no motion keeps it there, grounded.
    for (int i = 0; i < 10; ++i) {
        cc->Move({0, -0.1f, 0});
        world.Step(kStep);
    }
    EXPECT_TRUE(cc->IsGrounded());
    EXPECT_NEAR(t.Position().y, cc->skinWidth, 0.01f);
    glm::vec3 rest = t.Position();
    // A move of zero must neither lose the ground nor let the character sink or jitter.
    cc->Move({0, 0, 0});
    EXPECT_TRUE(cc->IsGrounded());
    EXPECT_NEAR(glm::length(t.Position() - rest), 0.0f, 1e-5f);
    // Diagonally into the wall: it stops at the wall and keeps going along it.
    CollisionFlags flags = None;
    // Move reports what that one call touched, so the flags are collected over all calls. Forty
    // moves cover 0.8 along x unhindered, while the 4 units asked for along z end at the wall.
    for (int i = 0; i < 40; ++i)
        flags = CollisionFlags(flags | cc->Move({0.02f, -0.01f, 0.1f}));
    EXPECT_TRUE(flags & Sides);
    EXPECT_NEAR(t.Position().z, 2.5f - cc->radius - cc->skinWidth, 0.02f);
    EXPECT_NEAR(t.Position().x, 0.8f, 0.01f);
    EXPECT_TRUE(cc->IsGrounded());
    // Over the ledge at x = 2 with a downward part: it falls.
    for (int i = 0; i < 60; ++i)
        cc->Move({0.05f, -0.05f, 0});
    // Starting from x = 0.8, about 24 moves bring the centre to the edge, and the 36 left can
    // lower it by up to 1.8.
    EXPECT_FALSE(cc->IsGrounded());
    EXPECT_LT(t.Position().y, -1.0f);
}

TEST_F(PhysicsTest, CharacterClimbsAStepButNotAWall) {
    Ground();
    GameObject* step = GameObject::Create("Step");
    step->GetTransform().SetPosition({0, 0.1f, 2});
    step->AddComponent<BoxCollider>()->size = {4, 0.2f, 2}; // 0.2 high, from z = 1
    CharacterController* cc = Character({0, 0, 0});
    // A first small move downwards puts the character on the ground, so the walk starts grounded.
    cc->Move({0, -0.01f, 0});
    for (int i = 0; i < 30; ++i)
        cc->Move({0, -0.01f, 0.1f});
    EXPECT_TRUE(cc->IsGrounded());
    EXPECT_NEAR(cc->GetTransform().Position().y, 0.2f + cc->skinWidth, 0.02f);
    // The 30 moves ask for 3 units along z and the step begins at 1, so getting past 2.5 means
    // that climbing cost little of the way.
    EXPECT_GT(cc->GetTransform().Position().z, 2.5f);
}

TEST_F(PhysicsTest, CharacterEntersTriggers) {
    Ground();
    GameObject* volume = Trigger({0, 1, 2}, {2, 2, 2});
    CharacterController* cc = Character({0, 0, 0});
    for (int i = 0; i < 20; ++i) {
        // Twenty moves lead to z = 2, the middle of a volume that starts at z = 1. The world steps
        // after each move, so the overlap is noticed on the way and must still be entered just
        // once.
        cc->Move({0, -0.01f, 0.1f});
        world.Step(kStep);
    }
    EXPECT_EQ(volume->GetComponent<Probe>()->enter, 1);
    EXPECT_EQ(cc->GetComponent<Probe>()->enter, 1);
    EXPECT_EQ(volume->GetComponent<Probe>()->lastOther, "Character");
}

TEST_F(PhysicsTest, IgnoredLayersDoNotReport) {
    GameObject* trigger = Trigger({0, 0, 0});
    GameObject* ball = Ball({0, 0, 0}, false);
    ball->layer = Physics::NameToLayer("Player");
    Physics::IgnoreLayerCollision(0, 8);
    // Set as (0, 8) and asked as (8, 0): the order of the two layers doesn't matter. The ball's
    // "Player" layer is 8, and the trigger was left on its default layer.
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(8, 0));
    Steps(3);
    EXPECT_EQ(trigger->GetComponent<Probe>()->enter, 0);
    Physics::IgnoreLayerCollision(0, 8, false);
    // Neither object has moved, so lifting the rule alone must make the existing overlap count as
    // a new Enter.
    Steps(1);
    EXPECT_EQ(trigger->GetComponent<Probe>()->enter, 1);
}

TEST_F(PhysicsTest, SwitchingOffOrDestroyingASideEndsItsOverlap) {
    GameObject* trigger = Trigger({0, 0, 0});
    GameObject* a = Ball({0, 0, 0}, false);
    GameObject* b = Ball({0.1f, 0, 0}, false);
    // Both balls are created as "Ball"; the new name lets lastOther tell which one left.
    b->name = "Other";
    Steps(2);
    auto* t = trigger->GetComponent<Probe>();
    ASSERT_EQ(t->enter, 2);
    // The Exit calls come from within SetEnabled, before any step, and the steps afterwards must
    // not report them a second time.
    a->GetComponent<SphereCollider>()->SetEnabled(false);
    EXPECT_EQ(t->exit, 1); // at once
    EXPECT_EQ(a->GetComponent<Probe>()->exit, 1);
    Steps(2);
    EXPECT_EQ(t->exit, 1);
    // Unlike switching off, this Exit is checked after a step, and the name of the destroyed
    // object must still be readable in the callback.
    Destroy(b);
    Steps(1);
    EXPECT_EQ(t->exit, 2);
    EXPECT_EQ(t->lastOther, "Other");
    // Back on: a fresh Enter.
    a->GetComponent<SphereCollider>()->SetEnabled(true);
    Steps(1);
    EXPECT_EQ(t->enter, 3);
    // Switching off the whole object ends the overlap at once, just like switching off its
    // collider.
    a->SetActive(false);
    EXPECT_EQ(t->exit, 3);
}

TEST_F(PhysicsTest, ADestroyedBodyStopsFallingAtOnce) {
    // A component is freed at the end of the frame; its body must not be
    // simulated in the steps before that, nor be hit by a ray.
    GameObject* ball = Ball({0, 2, 0});
    Steps(5);
    float y = ball->GetTransform().Position().y;
    ASSERT_LT(y, 2.0f);
    Destroy(ball->GetComponent<Rigidbody>());
    Destroy(ball->GetComponent<SphereCollider>());
    RaycastHit hit;
    // Still the same frame as the Destroy calls, so the collider is out of the scene before it is
    // freed.
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit));
    Steps(3);
    // Compared exactly, since a body that is no longer simulated must not move at all.
    EXPECT_EQ(ball->GetTransform().Position().y, y);
}

TEST_F(PhysicsTest, CallbackMayDestroyWhatItTouches) {
    struct Eater : Behaviour {
        // Destroys the other object while the overlaps of this step are still being reported, so
        // reporting has to cope with a side that is going away.
        void OnTriggerEnter(Collider& other) override { Destroy(other.GetGameObject()); }
    };
    GameObject* trigger = Trigger({0, 0, 0});
    trigger->AddComponent<Eater>();
    Ball({0, 0, 0}, false);
    Ball({0.2f, 0, 0}, false);
    Steps(3);
    EXPECT_EQ(trigger->GetComponent<Probe>()->enter, 2);
    // Each destroyed ball is still paired with an Exit, so code that counts what is inside a
    // trigger comes back to zero.
    EXPECT_EQ(trigger->GetComponent<Probe>()->exit, 2);
    EXPECT_EQ(world.ActiveScene().Find("Ball"), nullptr);
}

TEST_F(PhysicsTest, TriggerUnderAMovedObjectFollowsIt) {
    GameObject* hand = GameObject::Create("Hand");
    GameObject* grab = Trigger({0, 0, 0});
    grab->SetParent(hand);
    // The trigger sits 1 in front of the hand, at (0, 0, 1). Moving the hand to x = 5 carries it
    // to (5, 0, 1), exactly where the ball waits.
    grab->GetTransform().SetLocalPosition({0, 0, 1});
    GameObject* ball = Ball({5, 0, 1}, false);
    Steps(2);
    EXPECT_EQ(ball->GetComponent<Probe>()->enter, 0);
    hand->GetTransform().SetPosition({5, 0, 0});
    Steps(1);
    EXPECT_EQ(ball->GetComponent<Probe>()->enter, 1);
    RaycastHit hit;
    // The ball is at the same spot but reaches y = 0.25, below the trigger's top at 0.5, so a ray
    // from above meets the trigger first.
    EXPECT_TRUE(Physics::Raycast({5, 5, 1}, {0, -1, 0}, hit, 10.0f, Physics::AllLayers, true));
    EXPECT_EQ(hit.collider->GetName(), "Trigger");
}

TEST_F(PhysicsTest, MeshColliderTakesItsRenderersShape) {
    struct Case {
        PrimitiveType mesh;
        bool convex;
        float top; // where a ray from above meets it
    };
    for (Case c : {Case{PrimitiveType::Sphere, true, 0.5f}, Case{PrimitiveType::Capsule, false, 1.0f},
                   Case{PrimitiveType::Plane, false, 0.0f}}) {
        GameObject* go = GameObject::Create("Mesh");
        // The doubled scale shows that the collider follows the transform: the capsule's top at 1
        // must be hit at 2.
        go->GetTransform().SetLocalScale({2, 2, 2});
        go->AddComponent<MeshRenderer>()->mesh = c.mesh;
        go->AddComponent<MeshCollider>()->convex = c.convex;
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast({0.01f, 10, 0.01f}, {0, -1, 0}, hit)) << int(c.mesh);
        EXPECT_NEAR(hit.point.y, 2.0f * c.top, 0.02f) << int(c.mesh);
        // The hull is round: a ray near the sphere's rim meets it lower than its box would.
        if (c.mesh == PrimitiveType::Sphere) {
            // The scaled sphere has radius 1, so at x = 0.9 its surface is at sqrt(1 - 0.81),
            // about 0.44, where a box would be hit at 1.
            EXPECT_TRUE(Physics::Raycast({0.9f, 10, 0.0f}, {0, -1, 0}, hit) && hit.point.y < 0.5f);
        }
        Destroy(go);
        // Removes this mesh before the next case puts another one at the origin, where the old one
        // could catch the ray.
        world.Step(kStep);
    }
}

TEST_F(PhysicsTest, FlatCollidersEnterStayAndExit) {
    GameObject* a = GameObject::Create("A");
    // Reaches from -50 to 50, while the circle at 200 with radius 50 begins at 150, so the first
    // steps must report nothing.
    a->AddComponent<BoxCollider2D>()->size = {100, 100};
    auto* pa = a->AddComponent<Probe>();
    GameObject* b = GameObject::Create("B");
    b->GetTransform().SetPosition({200, 0, 0});
    b->AddComponent<CircleCollider2D>()->radius = 50;
    auto* pb = b->AddComponent<Probe>();
    Steps(2);
    EXPECT_EQ(pa->enter2D, 0);
    b->GetTransform().SetPosition({90, 0, 0}); // the circle reaches x = 40 < 50
    Steps(3);
    EXPECT_EQ(pa->enter2D, 1);
    EXPECT_EQ(pb->enter2D, 1);
    // Three steps: the first one is the Enter and the other two are Stays, so Enter and Stay are
    // not both sent in one step.
    EXPECT_EQ(pa->stay2D, 2);
    a->GetTransform().SetLocalScale({0.5f, 0.5f, 1}); // the box now ends at x = 25
    Steps(1);
    // The circle still begins at 40, so shrinking the box to 25 separates them although neither
    // object moved.
    EXPECT_EQ(pa->exit2D, 1);
    EXPECT_EQ(pb->exit2D, 1);
}

TEST_F(PhysicsTest, ContentReadsThePhysicsFields) {
    // Comes first, since the reader looks components up by the type names in the JSON.
    RegisterEngineTypes();
    LoadContext ctx("Scenes/Test");
    JsonTree j = JsonDocument::ParseTree(R"({"name": "Door", "layer": 8, "components": [
        {"type": "BoxCollider", "size": [2, 3, 4], "isTrigger": true, "center": [0, 1, 0]},
        {"type": "Rigidbody", "mass": 2, "isKinematic": true, "drag": 0.5},
        {"type": "CharacterController", "radius": 0.4, "stepOffset": 0.2, "center": [0, 1, 0]},
        {"type": "CircleCollider2D", "radius": 20, "offset": [5, 0]}]})",
                                         "Scenes/Test");
    GameObject* go = ObjectReader::ReadObject(*j, nullptr, ctx);
    ctx.ResolveDeferred();
    auto* box = go->GetComponent<BoxCollider>();
    // Ends the test here if the component is missing, before the pointer is used.
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->size, glm::vec3(2, 3, 4));
    EXPECT_TRUE(box->isTrigger);
    EXPECT_EQ(box->center, glm::vec3(0, 1, 0));
    auto* rb = go->GetComponent<Rigidbody>();
    EXPECT_EQ(rb->mass, 2.0f);
    EXPECT_TRUE(rb->isKinematic);
    EXPECT_EQ(rb->drag, 0.5f);
    auto* cc = go->GetComponent<CharacterController>();
    EXPECT_EQ(cc->radius, 0.4f);
    EXPECT_EQ(cc->stepOffset, 0.2f);
    EXPECT_EQ(cc->center, glm::vec3(0, 1, 0));
    EXPECT_EQ(go->GetComponent<CircleCollider2D>()->offset, glm::vec2(5, 0));
}
