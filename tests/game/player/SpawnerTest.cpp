/*
 * Checks how spawners put the chosen character into a scene, hang an item on one of its bones and
 * bind both to the tracks of a cut scene, and how a level switches its play ground. The fixture
 * writes small prefabs to the test content and loads them as templates; a spawner is then
 * configured before it starts and does its work within the first frame. The tests read the result
 * back through the spawner's animator and item, or through the director's bindings.
 */
#include "PlayerWorldFixture.h"
#include "engine/animation/SequenceDirector.h"
#include "engine/render/MeshRenderer.h"
#include "game/player/PlayGround.h"
#include "game/player/SpawnObject.h"
#include "game/player/SpawnObjectForTimeline.h"

using namespace game;

namespace {

class SpawnerTest : public playertest::PlayerWorldFixture {
protected:
    void SetUp() override {
        // The base class writes the P0 and P1 prefabs, so it has to run before they are loaded
        // below.
        PlayerWorldFixture::SetUp();
        Write("Prefabs/Cup", {{"objects", {{{"name", "Cup"}}}}});
        templates = {engine::Resources::LoadPrefab("Prefabs/P0"),
                     engine::Resources::LoadPrefab("Prefabs/P1")};
        cup = engine::Resources::LoadPrefab("Prefabs/Cup");
        ASSERT_TRUE(templates[1] && cup);
        // The second template is chosen, so a spawner that simply took the first one would fail
        // the name checks.
        GamePrefs::SetCurrentPlayerNo(1);
    }

    // Adds T to a new object and runs a frame so that it starts.
    template <class T, class Setup>
    T* Started(const std::string& name, Setup setup) {
        // The batch holds back the component's start until setup has filled its fields; without it
        // the spawner could start with no templates.
        world.BeginBatch();
        T* c = engine::GameObject::Create(name)->AddComponent<T>();
        setup(*c);
        world.EndBatch();
        world.Step(1.0 / 60);
        return c;
    }

    std::vector<engine::Prefab> templates;
    engine::Prefab cup;
};

} // namespace

TEST_F(SpawnerTest, TheChosenCharacterIsCreatedAndHoldsTheItemOnItsBone) {
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->states.resize(1);
    controller->states[0].name = "Idle";
    int spawned = 0;
    SpawnObject* spawner = Started<SpawnObject>("Spawner", [&](SpawnObject& s) {
        s.GetGameObject()->GetTransform().SetPosition({2, 0, 3});
        s.templates = templates;
        s.isPlayer = true;
        s.animatorControllers = {{"", controller}};
        s.itemTemplate = cup;
        s.itemPosition = {0, 0.1f, 0};
        s.itemRotation = {0, 90, 0};
        s.itemScale = glm::vec3(0.5f);
        s.onSpawn.AddListener([&] { ++spawned; });
    });
    // Guarded so that a spawner without an animator ends in the assertion below and not in a null
    // access.
    engine::GameObject* actor = spawner->GetAnimator() ? spawner->GetAnimator()->GetGameObject() : nullptr;
    ASSERT_NE(actor, nullptr);
    EXPECT_EQ(actor->name, "P1(Clone)") << "\"currentPlayerNo\" chooses the template";
    EXPECT_EQ(actor->Parent(), spawner->GetGameObject());
    EXPECT_EQ(actor->GetTransform().Position(), glm::vec3(2, 0, 3));
    EXPECT_EQ(spawner->GetAnimator()->controller.asset, controller) << "the player's controller";
    EXPECT_EQ(spawned, 1);

    struct Case {
        ItemParent parent;
        const char* bone;
    };
    for (Case c : {Case{ItemParent::RightHand, "RightHand"}, Case{ItemParent::LeftHand, "LeftHand"},
                   Case{ItemParent::Spine, "Spine"}}) {
        // The parent is read when SpawnItem is called, so one spawner can serve the three cases in
        // turn, and GetItem gives the item made last.
        spawner->itemParent = c.parent;
        spawner->SpawnItem();
        engine::GameObject* item = spawner->GetItem();
        ASSERT_NE(item, nullptr) << c.bone;
        EXPECT_EQ(item->Parent()->name, c.bone);
        // The bone's name alone would also match another character's rig; this ties it to the
        // actor just created.
        EXPECT_TRUE(item->Parent()->GetTransform().IsChildOf(&actor->GetTransform())) << c.bone;
        EXPECT_EQ(item->GetTransform().LocalPosition(), glm::vec3(0, 0.1f, 0));
        EXPECT_NEAR(item->GetTransform().LocalEulerAngles().y, 90.0f, 1e-3f);
        EXPECT_EQ(item->GetTransform().LocalScale(), glm::vec3(0.5f));
    }

    // An actor that is not the player keeps its own controller.
    SpawnObject* extra = Started<SpawnObject>("Extra", [&](SpawnObject& s) {
        s.templates = templates;
        s.animatorControllers = {{"", controller}};
    });
    ASSERT_NE(extra->GetAnimator(), nullptr);
    EXPECT_EQ(extra->GetAnimator()->controller.asset, nullptr);
}

// The actor's animation tracks and, with an item, its activation tracks are bound by name.
TEST_F(SpawnerTest, ACutSceneActorIsBoundToTheTracksOfItsNames) {
    auto sequence = std::make_shared<engine::Sequence>();
    sequence->duration = 4;
    using K = engine::SequenceTrackKind;
    // Tracks 0 and 3 share a name and must both receive the actor. Tracks 1 and 2 are of the same
    // kind but differ in name, which shows that the kind alone does not earn a binding.
    sequence->tracks = {{"Animation Track", K::Animation, {}, {}},
                        {"Props", K::Activation, {}, {}},
                        {"Activation Track", K::Activation, {}, {}},
                        {"Animation Track", K::Animation, {}, {}}};
    for (bool withItem : {true, false}) {
        SCOPED_TRACE(withItem ? "with an item" : "without an item");
        engine::GameObject* stand = engine::GameObject::Create("Stand");
        world.BeginBatch();
        auto* director = engine::GameObject::Create("Director")->AddComponent<engine::SequenceDirector>();
        // The sequence stays still, so the bindings are examined without playback taking part.
        director->playOnAwake = false;
        director->sequence = {"", sequence};
        world.EndBatch();
        // With an item, the stand gives way to the item. Without one, the track must end up with
        // no binding at all, not with the stand left in place.
        director->SetBinding(2, stand); // the content's binding, replaced below

        SpawnObjectForTimeline* spawner = Started<SpawnObjectForTimeline>("CutSceneActor", [&](auto& s) {
            s.templates = templates;
            s.itemTemplate = cup;
            s.sequenceDirector = director;
            s.sequenceAsset = {"", sequence};
            s.haveObjectInHands = true;
            if (withItem) // handlers run before the binding
                s.onSpawn.AddListener([&s] { s.SpawnItem(); });
        });
        engine::GameObject* actor = spawner->GetAnimator()->GetGameObject();
        EXPECT_EQ(actor->name, "P1(Clone)");
        EXPECT_EQ(director->GetBinding(0), actor);
        EXPECT_EQ(director->GetBinding(3), actor);
        EXPECT_EQ(director->GetBinding(1), nullptr) << "a track of another name stays unbound";
        EXPECT_EQ(director->GetBinding(2), withItem ? spawner->GetItem() : nullptr);
        if (withItem) {
            // Needed because the comparison above would also hold if the item and the binding were
            // both null.
            EXPECT_NE(spawner->GetItem(), nullptr);
        }
    }
}

TEST_F(SpawnerTest, OnlyLowerCaseSoccerShowsTheSoccerGround) {
    engine::GameObject* soccer = engine::GameObject::Create("SoccerGoals");
    engine::GameObject* hoops = engine::GameObject::Create("BasketBallGoals");
    auto* ground = engine::GameObject::Create("Ground")->AddComponent<engine::MeshRenderer>();
    auto* playGround = engine::GameObject::Create("PlayGround")->AddComponent<PlayGround>();
    playGround->soccerGoals = soccer;
    playGround->basketBallGoals = hoops;
    playGround->groundMaterial = ground;
    playGround->soccerGroundTexture = "Pictures/SoccerGround";
    playGround->basketBallGroundTexture = "Pictures/BasketBallGround";
    auto* level = engine::GameObject::Create("Level")->AddComponent<LevelBasedParams>();
    struct Case {
        const char* type;
        bool soccer;
    };
    // "Soccer" differs by its capital letter alone and gets the basketball ground, like any text
    // other than the exact word. The closing "soccer" checks that goals switched off earlier come
    // back on.
    for (Case c :
         {Case{"soccer", true}, Case{"Soccer", false}, Case{"basketball", false}, Case{"soccer", true}}) {
        level->SetPlayGround(c.type); // finds the scene's play ground
        EXPECT_EQ(soccer->ActiveSelf(), c.soccer) << c.type;
        // Exactly one set of goals is shown in each case, and the ground texture changes with it.
        EXPECT_EQ(hoops->ActiveSelf(), !c.soccer) << c.type;
        EXPECT_EQ(ground->material.texture, c.soccer ? "Pictures/SoccerGround" : "Pictures/BasketBallGround");
    }
}
