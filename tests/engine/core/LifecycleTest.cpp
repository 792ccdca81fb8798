/*
 * Pins down when a behaviour's callbacks run and how objects wake, switch off, die and move in the
 * hierarchy. Recorder appends each callback to the shared gCalls list, and the tests compare that
 * list after creating, toggling or destroying objects and stepping the world. Waking happens
 * inside the call that causes it, while Start, the per-frame calls and the final freeing wait for
 * World::Step.
 */
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Shared by all recorders, so the fixture empties it before each test.
std::vector<std::string> gCalls;

// Awake and OnEnable run inside AddComponent, before the caller can change id, so they are
// recorded under "r" even when the object is renamed right after.
struct Recorder : Behaviour {
    std::string id = "r";
    void Awake() override { gCalls.push_back(id + ".Awake"); }
    void OnEnable() override { gCalls.push_back(id + ".OnEnable"); }
    void Start() override { gCalls.push_back(id + ".Start"); }
    void Update() override { gCalls.push_back(id + ".Update"); }
    void FixedUpdate() override { gCalls.push_back(id + ".FixedUpdate"); }
    void LateUpdate() override { gCalls.push_back(id + ".LateUpdate"); }
    void OnDisable() override { gCalls.push_back(id + ".OnDisable"); }
    void OnDestroy() override { gCalls.push_back(id + ".OnDestroy"); }
};

// Overrides Start alone, which is not a per-frame call, so its call mask is 0.
struct Quiet : Behaviour {
    void Start() override {}
};

// Creates its child once, in the middle of an Update pass, to show which callbacks run at once and
// which wait.
struct Spawner : Behaviour {
    void Update() override {
        if (!spawned) {
            spawned = GameObject::Create("child")->AddComponent<Recorder>();
            spawned->id = "spawned";
        }
    }
    Recorder* spawned = nullptr;
};

// Adds components to its own object while it wakes.
struct Grower : Behaviour {
    void Awake() override {
        for (int i = 0; i < 8; ++i)
            GetGameObject()->AddComponent<Quiet>();
    }
};

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { gCalls.clear(); }
    World world;
};

} // namespace

TEST_F(LifecycleTest, CallsComeInTheExpectedOrder) {
    GameObject* go = GameObject::Create("a");
    go->AddComponent<Recorder>();
    EXPECT_EQ(gCalls, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    gCalls.clear();
    world.Step(0.02); // exactly one physics step
    EXPECT_EQ(gCalls, (std::vector<std::string>{"r.Start", "r.FixedUpdate", "r.Update", "r.LateUpdate"}));
    gCalls.clear();
    Destroy(go);
    EXPECT_FALSE(go->IsAlive());
    EXPECT_TRUE(gCalls.empty()); // freed at the end of the frame
    // Half a physics step is enough: the freeing belongs to the frame, not to FixedUpdate.
    world.Step(0.01);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"r.OnDisable", "r.OnDestroy"}));
}

TEST_F(LifecycleTest, InactiveObjectWakesOnFirstActivation) {
    GameObject* parent = GameObject::Create("parent");
    parent->SetActive(false);
    // The child is active itself, but its inactive parent holds back even Awake.
    GameObject* child = GameObject::Create("child", parent);
    child->AddComponent<Recorder>();
    world.Step(0.01);
    EXPECT_TRUE(gCalls.empty());
    parent->SetActive(true);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    EXPECT_TRUE(child->ActiveInHierarchy());
    gCalls.clear();
    parent->SetActive(false); // cascades to the child
    EXPECT_EQ(gCalls, (std::vector<std::string>{"r.OnDisable"}));
    EXPECT_TRUE(child->ActiveSelf());
    EXPECT_FALSE(child->ActiveInHierarchy());
}

TEST_F(LifecycleTest, DisabledBehaviourStartsWhenFirstEnabled) {
    GameObject* go = GameObject::Create("a");
    auto* r = go->AddComponent<Recorder>();
    // Awake and OnEnable have already run, so disabling now holds back only Start and the
    // per-frame calls.
    r->SetEnabled(false);
    world.Step(0.005);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.OnDisable"}));
    gCalls.clear();
    r->SetEnabled(true);
    // The two steps add up to 0.01 s, short of the 0.02 s physics step, so no FixedUpdate appears.
    world.Step(0.005);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"r.OnEnable", "r.Start", "r.Update", "r.LateUpdate"}));
}

TEST_F(LifecycleTest, ObjectCreatedDuringAFrameStartsInTheNext) {
    GameObject::Create("s")->AddComponent<Spawner>();
    world.Step(0.005); // Spawner starts and spawns during Update
    EXPECT_EQ(gCalls, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    gCalls.clear();
    world.Step(0.005);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"spawned.Start", "spawned.Update", "spawned.LateUpdate"}));
}

TEST_F(LifecycleTest, OnlyDefinedPerFrameCallsAreListed) {
    EXPECT_EQ(CallMaskOf<Quiet>(), 0);
    EXPECT_EQ(CallMaskOf<Recorder>(), CallsUpdate | CallsFixedUpdate | CallsLateUpdate);
    EXPECT_EQ(CallMaskOf<Spawner>(), CallsUpdate);
}

TEST_F(LifecycleTest, DestroyingAParentTakesItsChildren) {
    GameObject* parent = GameObject::Create("p");
    GameObject* child = GameObject::Create("c", parent);
    auto* r = child->AddComponent<Recorder>();
    Ref<Recorder> ref(r);
    Ref<GameObject> childRef(child);
    Destroy(parent);
    // The references empty as soon as Destroy returns; the callbacks and the removal from the
    // scene follow in the step.
    EXPECT_FALSE(ref);
    EXPECT_FALSE(childRef);
    world.Step(0.01);
    EXPECT_EQ(gCalls.back(), "r.OnDestroy");
    EXPECT_TRUE(world.ActiveScene().RootObjects().empty());
}

TEST_F(LifecycleTest, DestroyingAComponentKeepsItsObject) {
    GameObject* go = GameObject::Create("a");
    auto* r = go->AddComponent<Recorder>();
    go->RemoveComponent(r);
    // Lookup stops finding the component at once, though its OnDestroy comes only with the step.
    EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
    world.Step(0.01);
    EXPECT_TRUE(go->IsAlive());
    EXPECT_TRUE(go->Components().empty());
    EXPECT_EQ(gCalls.back(), "r.OnDestroy");
}

TEST_F(LifecycleTest, HierarchyFindAndReparenting) {
    GameObject* root = GameObject::Create("Root");
    GameObject* a = GameObject::Create("A", root);
    GameObject* b = GameObject::Create("B", a);
    EXPECT_EQ(root->Find("A/B"), b);
    EXPECT_EQ(root->Find("A/C"), nullptr);
    EXPECT_EQ(world.ActiveScene().Find("Root/A/B"), b);
    EXPECT_EQ(b->Path(), "Root/A/B");

    // A keeps its identity pose, so only the root matters: 90 degrees about y turns B's local (0,
    // 0, 1) into (1, 0, 0), and adding the root's (10, 0, 0) gives (11, 0, 0).
    root->GetTransform().SetPosition({10, 0, 0});
    root->GetTransform().SetEulerAngles({0, 90, 0});
    b->GetTransform().SetLocalPosition({0, 0, 1});
    glm::vec3 world = b->GetTransform().Position();
    EXPECT_NEAR(world.x, 11.0f, 1e-4f);
    EXPECT_NEAR(world.z, 0.0f, 1e-4f);

    b->SetParent(nullptr); // keeps its world pose
    EXPECT_NEAR(b->GetTransform().Position().x, 11.0f, 1e-4f);
    EXPECT_NEAR(b->GetTransform().EulerAngles().y, 90.0f, 1e-3f);
    // The root's turn takes (11, 0, 0) to (0, 0, -11); adding its position gives (10, 0, -11).
    b->SetParent(root, false); // keeps its local pose (11, 0, 0), turned by the root
    EXPECT_NEAR(b->GetTransform().Position().x, 10.0f, 1e-4f);
    EXPECT_NEAR(b->GetTransform().Position().z, -11.0f, 1e-4f);

    // B is the root's child again here, so this would make the root its own ancestor.
    root->SetParent(b); // a cycle is refused
    EXPECT_EQ(root->Parent(), nullptr);
}

TEST_F(LifecycleTest, EulerRoundTrips) {
    // Angles such as 350 must come back as 350, not -10. The x values stay below 90 degrees, where
    // Euler angles stop being unique.
    for (glm::vec3 e :
         {glm::vec3(0, 0, 0), glm::vec3(30, 45, 60), glm::vec3(0, 350, 0), glm::vec3(80, 10, 300)}) {
        glm::vec3 back = Transform::ToEuler(Transform::FromEuler(e));
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(back[i], e[i], 1e-2f) << i;
    }
}

TEST_F(LifecycleTest, ComponentsAddedWhileWakingDoNotUpsetTheWake) {
    GameObject* parent = GameObject::Create("parent");
    parent->SetActive(false);
    GameObject* child = GameObject::Create("child", parent);
    // The grower comes first, so the component list grows while the recorder behind it still has
    // to be woken. The recorder must wake exactly once, and the total is 2 + 8 = 10.
    child->AddComponent<Grower>();
    child->AddComponent<Recorder>();
    parent->SetActive(true); // wakes both; the grower adds eight more
    EXPECT_EQ(child->Components().size(), 10u);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
}
