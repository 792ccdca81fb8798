/*
 * Checks that a Ref empties when its target is destroyed or unloaded, stays empty when new objects
 * are created, and compares and casts by target. The raw pointers are kept only for comparison;
 * after a Destroy the tests ask the Ref.
 */
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {
struct Marker : Behaviour {};
} // namespace

TEST(Ref, EmptiesOnDestroyAndSlotReuseDoesNotRevive) {
    World world;
    GameObject* a = GameObject::Create("a");
    Ref<GameObject> ra(a);
    Ref<Marker> rm(a->AddComponent<Marker>());
    EXPECT_EQ(ra.Get(), a);
    Destroy(a);
    EXPECT_EQ(ra.Get(), nullptr);
    EXPECT_EQ(rm.Get(), nullptr);
    world.Step(0.01);
    // New objects take the freed slots with a raised generation.
    for (int i = 0; i < 10; ++i)
        GameObject::Create("b");
    EXPECT_EQ(ra.Get(), nullptr);
    EXPECT_EQ(rm.Get(), nullptr);
}

TEST(Ref, EmptiesWhenTheSceneUnloadsButNotForSurvivors) {
    World world;
    world.SetBuildOrder({"One", "Two"});
    world.LoadScene(0);
    // A scene load takes effect in the step that follows, so scene One is in place before the
    // objects are created.
    world.Step(0.01);
    Ref<GameObject> local(GameObject::Create("local"));
    GameObject* keep = GameObject::Create("keep");
    SceneManager::DontDestroyOnLoad(keep);
    Ref<GameObject> kept(keep);
    world.LoadScene("Two");
    EXPECT_TRUE(local); // at the end of the frame
    world.Step(0.01);
    EXPECT_FALSE(local);
    EXPECT_TRUE(kept);
    EXPECT_EQ(SceneManager::GetActiveScene().Name(), "Two");
    // The build index is the position in the build order: "Two" is second, hence 1.
    EXPECT_EQ(SceneManager::GetActiveScene().BuildIndex(), 1);
}

TEST(Ref, CastsAndCompares) {
    World world;
    GameObject* a = GameObject::Create("a");
    Ref<Component> c(a->AddComponent<Marker>());
    EXPECT_TRUE(Ref<Marker>::Cast(c));
    EXPECT_FALSE(Ref<Transform>::Cast(c));
    EXPECT_EQ(Ref<GameObject>(a), Ref<GameObject>(a));
    EXPECT_EQ(Ref<GameObject>(), Ref<GameObject>(nullptr));
}
