// How objects keep their components, children and table slots: one component
// in place, more in an array that grows and shrinks with them; slots reused
// with a raised generation, across page bounds.
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

struct Part : Behaviour {
    int id = 0;
};

std::vector<int> Ids(const GameObject& go) {
    std::vector<int> ids;
    for (auto& c : go.Components())
        ids.push_back(static_cast<Part*>(c.get())->id);
    return ids;
}

} // namespace

TEST(ObjectStorage, ComponentsKeepTheirOrderAsTheyGrowAndShrink) {
    World world;
    GameObject* go = GameObject::Create("go");
    EXPECT_TRUE(go->Components().empty());
    std::vector<Part*> parts;
    for (int i = 0; i < 9; ++i) {
        parts.push_back(go->AddComponent<Part>());
        parts.back()->id = i;
    }
    EXPECT_EQ(Ids(*go), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    // Removed ones leave at the end of the frame; the rest close up.
    struct Case {
        std::vector<int> remove;
        std::vector<int> left;
    };
    for (const Case& c :
         {Case{{0, 4, 8}, {1, 2, 3, 5, 6, 7}}, Case{{2, 3, 5, 6}, {1, 7}}, Case{{1}, {7}}, Case{{7}, {}}}) {
        std::vector<Ref<Part>> gone;
        for (int id : c.remove) {
            gone.emplace_back(parts[size_t(id)]);
            go->RemoveComponent(parts[size_t(id)]);
        }
        world.Step(0.01);
        EXPECT_EQ(Ids(*go), c.left);
        for (auto& ref : gone)
            EXPECT_FALSE(ref);
        if (!c.left.empty()) {
            EXPECT_EQ(go->GetComponent<Part>(), parts[size_t(c.left.front())]);
        }
    }
    EXPECT_EQ(go->GetComponent<Part>(), nullptr);
    // It grows again from none.
    go->AddComponent<Part>()->id = 20;
    go->AddComponent<Part>()->id = 21;
    EXPECT_EQ(Ids(*go), (std::vector<int>{20, 21}));
}

TEST(ObjectStorage, ChildlessObjectsListNoChildrenAndParentsKeepTheirOrder) {
    World world;
    GameObject* root = GameObject::Create("root");
    EXPECT_TRUE(root->GetTransform().Children().empty());
    EXPECT_EQ(root->GetTransform().GetChild(0), nullptr);
    GameObject* a = GameObject::Create("a", root);
    GameObject* b = GameObject::Create("b", root);
    b->GetTransform().SetSiblingIndex(0);
    EXPECT_EQ(root->GetTransform().GetChild(0), &b->GetTransform());
    EXPECT_EQ(a->GetTransform().SiblingIndex(), 1u);
    a->SetParent(nullptr);
    b->SetParent(nullptr);
    EXPECT_EQ(root->GetTransform().ChildCount(), 0u);
    EXPECT_EQ(root->Find("a"), nullptr);
}

TEST(ObjectStorage, SlotsAreReusedWithANewGenerationAcrossPages) {
    World world;
    // More than a page of slots, freed, then taken again.
    std::vector<Ref<GameObject>> first;
    std::vector<Ref<Part>> parts;
    for (int i = 0; i < 1500; ++i) {
        GameObject* go = GameObject::Create("first");
        first.emplace_back(go);
        parts.emplace_back(go->AddComponent<Part>());
    }
    for (auto& ref : first)
        Destroy(ref.Get());
    for (auto& ref : first)
        EXPECT_FALSE(ref); // at once, before the object is freed
    world.Step(0.01);
    std::vector<Ref<GameObject>> second;
    for (int i = 0; i < 3000; ++i)
        second.emplace_back(GameObject::Create("second"));
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_FALSE(first[i]);
        EXPECT_FALSE(parts[i]);
    }
    for (auto& ref : second)
        ASSERT_TRUE(ref && ref->name == "second");
}
