/*
 * Loads the shipped player, actor and item templates from the content folder and checks that each
 * has the components, animator states and colliders the levels count on. One helper turns a
 * resource path into a live object in the fixture's world, and another steps that world so that
 * animator changes can be read by state name. Each test goes through its templates one at a time
 * and destroys the object before it makes the next. The item test compares the catalogue with a
 * table written out in the test, entry by entry and in the same order.
 */
#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/serialize/Instantiate.h"
#include "engine/serialize/Reflect.h"
#include "engine/serialize/Resources.h"
#include "engine/storage/Prefs.h"
#include "engine/thirdperson/ThirdPersonController.h"
#include "game/GameTypes.h"
#include "game/core/PickableItemsInventory.h"
#include "game/player/PlayerController.h"
#include "game/player/vPickupItem.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace game;

namespace {

// The shipped character, actor and item templates, as the levels use them.
class ShippedTemplatesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterGameTypes(); }
    // The content root has to be set before a test loads its first template. Preferences are kept
    // in memory, so a run neither reads nor changes saved ones.
    void SetUp() override {
        engine::Prefs::UseMemory();
        engine::Resources::SetContentRoot(SCHOOLDAY_CONTENT_DIR);
    }
    // Returns null when the template can't be loaded, so callers assert on the result before using
    // it. The check here is an EXPECT because a gtest ASSERT can't be used in a function that
    // returns a value.
    engine::GameObject* Make(const std::string& path) {
        engine::Prefab prefab = engine::Resources::LoadPrefab(path);
        EXPECT_TRUE(prefab) << path;
        return prefab ? engine::Instantiate(prefab.Get()) : nullptr;
    }
    static std::string State(engine::Animator& a) { return a.GetCurrentAnimatorStateInfo().name; }
    // Steps are 0.02 s long, so a wait of 0.26 s is 13 steps and one of 0.06 s is 3.
    void Frames(double seconds) { world.RunFor(seconds, 1.0 / 50); }

    engine::World world;
};

// State names are matched as exact strings, so renaming a state in the animator means changing it
// here too.
const char* const kStates[] = {"Idle", "Walk",           "Run",  "Happy", "Sad",   "Throw", "Dance",
                               "Pose", "WritingOnBoard", "Clap", "Lose",  "PickUp"};

} // namespace

TEST_F(ShippedTemplatesTest, PlayersWalkThroughACapsuleAndReachOutWithTheirPickBoxesWhenPickingUp) {
    for (int i = 0; i < 4; ++i) {
        engine::GameObject* character = Make("Prefabs/Players/Player" + std::to_string(i));
        ASSERT_NE(character, nullptr);
        auto* capsule = character->GetComponent<engine::CharacterController>();
        ASSERT_NE(capsule, nullptr) << i;
        EXPECT_FLOAT_EQ(capsule->radius, 0.3f);
        EXPECT_FLOAT_EQ(capsule->height, 1.8f);
        auto* player = character->GetComponent<PlayerController>();
        // Both boxes must start switched off: the timing checks below show that it is the
        // animation that turns them on.
        for (engine::GameObject* box : {player->rightPickBox.Get(), player->leftPickBox.Get()}) {
            ASSERT_NE(box, nullptr) << i;
            auto* volume = box->GetComponent<engine::BoxCollider>();
            ASSERT_NE(volume, nullptr) << i;
            EXPECT_TRUE(volume->isTrigger);
            EXPECT_FALSE(box->ActiveSelf()) << i;
        }
        engine::Animator& animator = *player->animator;
        for (const char* state : kStates)
            EXPECT_TRUE(animator.HasState(state)) << i << " " << state;

        // The hands reach out at 0.3 s and are put away when the state is left.
        Frames(0.1);
        animator.Play("PickUp");
        // The two waits bracket the 0.3 s mark: at 0.26 s into the state the boxes must still be
        // off, and at 0.26 + 0.06 = 0.32 s they must be on. Moving the event in the clip by more
        // than a few hundredths of a second breaks one of the checks.
        Frames(0.26);
        EXPECT_FALSE(player->rightPickBox->ActiveSelf()) << i;
        Frames(0.06);
        EXPECT_TRUE(player->rightPickBox->ActiveSelf()) << i;
        EXPECT_TRUE(player->leftPickBox->ActiveSelf()) << i;
        // Back in Idle, the state's exit message has switched them off again.
        Frames(1.0);
        EXPECT_EQ(State(animator), "Idle") << i;
        EXPECT_FALSE(player->rightPickBox->ActiveSelf()) << i;
        EXPECT_FALSE(player->leftPickBox->ActiveSelf()) << i;

        // The level script's triggers.
        for (const char* trigger : {"Happy", "Sad", "WritingOnBoard", "Run", "Idle"}) {
            // Each trigger has the same name as the state it leads to, and the state must be
            // reached within 0.3 s. The animator isn't reset between triggers, so each one is
            // fired from the state the last one left, starting and ending in Idle.
            animator.SetTrigger(trigger);
            Frames(0.3);
            EXPECT_EQ(State(animator), trigger) << i;
        }
        engine::Destroy(character);
    }
}

TEST_F(ShippedTemplatesTest, ActorsAreTheCharactersWithoutThePlayersParts) {
    for (int i = 0; i < 4; ++i) {
        engine::GameObject* actor = Make("Prefabs/Actors/Actor" + std::to_string(i));
        ASSERT_NE(actor, nullptr);
        // Actors share the look and animations of the characters but must not be steered or
        // collide, so the search covers the children as well as the root.
        EXPECT_EQ(actor->GetComponentInChildren<PlayerController>(true), nullptr) << i;
        EXPECT_EQ(actor->GetComponentInChildren<engine::ThirdPersonController>(true), nullptr) << i;
        EXPECT_EQ(actor->GetComponentInChildren<engine::Collider>(true), nullptr) << i;
        auto* animator = actor->GetComponent<engine::Animator>();
        ASSERT_NE(animator, nullptr) << i;
        // Looking the bones up by their humanoid role shows that the actor's skeleton is mapped,
        // not just that an animator is present.
        for (auto bone : {engine::HumanBodyBones::Spine, engine::HumanBodyBones::Head,
                          engine::HumanBodyBones::LeftHand, engine::HumanBodyBones::RightHand})
            EXPECT_NE(animator->GetBoneTransform(bone), nullptr) << i << " " << engine::BoneName(bone);
        Frames(0.05);
        animator->SetTrigger("Happy");
        Frames(0.3);
        EXPECT_EQ(State(*animator), "Happy") << i;
        engine::Destroy(actor);
    }
}

TEST_F(ShippedTemplatesTest, TheCatalogueItemsCanBeTakenIntoTheHand) {
    auto catalogue = std::static_pointer_cast<PickableItemsInventory>(
        engine::Resources::LoadData("Data/pickableItems", typeid(PickableItemsInventory)));
    ASSERT_NE(catalogue, nullptr);
    struct Case {
        std::string name;
        ItemType itemType;
        // True when the item must carry a Rigidbody; in the table only the Ball does.
        bool body;
    };
    const std::vector<Case> cases = {
        {"Book", ItemType::LeftHand, false},      {"Bag", ItemType::BothHands, false},
        {"FoodTray", ItemType::BothHands, false}, {"Ball", ItemType::RightHand, true},
        {"Letter", ItemType::LeftHand, false},    {"BandageBox", ItemType::LeftHand, false},
        {"LunchBox", ItemType::LeftHand, false},  {"ScienceBook", ItemType::LeftHand, false},
        {"Novel", ItemType::LeftHand, false}};
    // The sizes must match before the loop, which uses one index for both lists. An item added to
    // the catalogue needs a row here at the same position.
    ASSERT_EQ(catalogue->pickableItems.size(), cases.size());
    for (size_t k = 0; k < cases.size(); ++k) {
        const Case& c = cases[k];
        const auto& entry = catalogue->pickableItems[k];
        EXPECT_EQ(entry.itemName, c.name);
        ASSERT_TRUE(entry.itemTemplate) << c.name;
        engine::GameObject* item = engine::Instantiate(entry.itemTemplate.Get());
        auto* pickup = item->GetComponent<vPickupItem>();
        ASSERT_NE(pickup, nullptr) << c.name;
        EXPECT_EQ(pickup->itemName, c.name);
        EXPECT_EQ(pickup->itemType, c.itemType) << c.name;

        // A trigger sphere for the hands and a solid shape; the pick-up
        // switches off the solid one and keeps the trigger.
        std::vector<engine::Collider*> colliders;
        item->GetComponents(colliders);
        int triggers = 0, solids = 0;
        // The conditional picks which of the two counters is raised, so each collider is counted
        // once.
        for (engine::Collider* collider : colliders)
            (collider->isTrigger ? triggers : solids) += 1;
        EXPECT_EQ(triggers, 1) << c.name;
        EXPECT_EQ(solids, 1) << c.name;
        auto* sphere = item->GetComponent<engine::SphereCollider>();
        // The solid shape is the box if the item has one. Without a box it has to be the sphere
        // that GetComponent returns, so on an item with two spheres that lookup must give the
        // solid one, not the trigger.
        engine::Collider* first = item->GetComponent<engine::BoxCollider>();
        if (!first)
            first = sphere;
        ASSERT_NE(first, nullptr) << c.name;
        EXPECT_FALSE(first->isTrigger) << c.name;
        EXPECT_EQ(item->GetComponent<engine::Rigidbody>() != nullptr, c.body) << c.name;
        engine::Destroy(item);
    }
}
