#include "game/player/vPickupItem.h"
#include "PlayerWorldFixture.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/thirdperson/TimedRemoval.h"
#include "game/core/GamePrefs.h"
#include "game/player/CurveMovement.h"

#include <glm/geometric.hpp>

using namespace game;

namespace {

class PickupTest : public playertest::PlayerWorldFixture {
protected:
    // A waiting pick-up point: a trigger box, a falling body, and a
    // timed removal that waits to be enabled.
    vPickupItem* MakeItem(const std::string& itemName, ItemType type = ItemType::LeftHand) {
        world.BeginBatch();
        engine::GameObject* go = engine::GameObject::Create(itemName);
        go->GetTransform().SetPosition({20, 1, 20});
        auto* box = go->AddComponent<engine::BoxCollider>();
        box->isTrigger = true;
        box->size = glm::vec3(0.3f);
        go->AddComponent<engine::Rigidbody>(); // falls while it is simulated
        auto* removal = go->AddComponent<engine::TimedRemoval>();
        removal->seconds = 30.0f;
        removal->mode = engine::TimedRemoval::Mode::Deactivate;
        removal->SetEnabled(false);
        auto* item = go->AddComponent<vPickupItem>();
        item->itemName = itemName;
        item->itemType = type;
        item->objectPosInHand = {0.05f, 0.1f, 0.0f};
        item->objectRotInHand = {0, 90, 0};
        item->objectScaleInHand = glm::vec3(0.5f);
        item->onPick.AddListener([this] { ++picks; });
        world.EndBatch();
        return item;
    }

    // Moves the item onto the left pick box and runs until the physics reports the touch.
    bool TouchLeftHand(vPickupItem* item) {
        item->GetGameObject()->GetTransform().SetPosition(Player()->leftPickBox->GetTransform().Position());
        return world.RunUntil([&] { return Player()->GetObjectInHand() == item->GetGameObject(); }, 0.5);
    }

    int picks = 0;
};

} // namespace

// What a pick-up by contact does that the instant attach of a carried item does not.
TEST_F(PickupTest, ContactAndInstantAttachDoTheirOwnSteps) {
    for (bool contact : {true, false}) {
        SCOPED_TRACE(contact ? "contact" : "instant");
        gameManager->tempItemName.clear();
        Play("ClassRoom");
        PlayerController* player = Player();
        engine::GameObject* marker = engine::GameObject::Create("Marker");
        player->CurrentGenericAction = marker;
        ui->controls->EnableActionBtn(true);
        engine::GameObject* actionBtn = ui->controls->actionBtn.Get();
        ASSERT_TRUE(actionBtn->ActiveSelf());
        ASSERT_EQ(TaskText(), "Sit down");
        picks = 0;
        vPickupItem* item = MakeItem("Ball");
        engine::GameObject* ball = item->GetGameObject();
        engine::TimedRemoval* removal = ball->GetComponent<engine::TimedRemoval>();
        EXPECT_EQ(item->rb.Get(), ball->GetComponent<engine::Rigidbody>()) << "found on creation";
        EXPECT_EQ(item->_destroyObject.Get(), removal);

        if (contact) {
            // Only a "Player"-tagged collider takes it.
            engine::GameObject* stranger = engine::GameObject::Create("Stranger");
            item->OnTriggerEnter(*stranger->AddComponent<engine::SphereCollider>());
            EXPECT_TRUE(item->IsEnabled());
            EXPECT_EQ(player->GetObjectInHand(), nullptr);
            ASSERT_TRUE(TouchLeftHand(item));
            EXPECT_GT(glm::distance(ball->GetTransform().LocalPosition(), item->objectPosInHand), 1e-3f)
                << "the blend has only begun";
        } else {
            item->ItemPicking();
            // In its pose at once.
            EXPECT_EQ(ball->GetTransform().LocalPosition(), item->objectPosInHand);
            EXPECT_EQ(ball->GetTransform().LocalScale(), item->objectScaleInHand);
            EXPECT_NEAR(ball->GetTransform().LocalEulerAngles().y, 90.0f, 1e-2f);
        }
        world.Step(1.0 / 60); // the removed body is freed at the end of the frame

        // Both: the body goes, the box is off, the object is held on the bone as "Player" on layer 8.
        EXPECT_EQ(ball->GetComponent<engine::Rigidbody>(), nullptr);
        EXPECT_EQ(item->rb.Get(), nullptr);
        EXPECT_FALSE(ball->GetComponent<engine::BoxCollider>()->IsEnabled());
        EXPECT_EQ(ball->Parent(), Bone(engine::HumanBodyBones::LeftHand)->GetGameObject());
        EXPECT_TRUE(ball->CompareTag("Player"));
        EXPECT_EQ(ball->layer, 8);
        EXPECT_EQ(player->GetObjectInHand(), ball);
        EXPECT_EQ(gameManager->tempItemName, "Ball");
        EXPECT_FALSE(item->IsEnabled());

        // Contact only: the marker, the HUD, the pick boxes, onPick and the timed removal.
        EXPECT_EQ(marker->ActiveSelf(), !contact);
        EXPECT_EQ(actionBtn->ActiveSelf(), !contact);
        EXPECT_EQ(player->leftPickBox->ActiveSelf(), !contact);
        EXPECT_EQ(player->rightPickBox->ActiveSelf(), !contact);
        EXPECT_EQ(picks, contact ? 1 : 0);
        EXPECT_EQ(removal->IsEnabled(), contact);
        EXPECT_EQ(TaskText(), "Sit down");
        world.RunFor(0.5);
        EXPECT_EQ(TaskText(), contact ? "Listen" : "Sit down") << "the next task half a second after contact";

        if (!contact)
            continue;
        // The blend reaches the in-hand pose about a second after the contact, and the
        // object, no longer simulated, stays there.
        world.RunFor(0.6);
        EXPECT_LT(glm::distance(ball->GetTransform().LocalPosition(), item->objectPosInHand), 1e-4f);
        EXPECT_LT(glm::distance(ball->GetTransform().LocalScale(), item->objectScaleInHand), 1e-4f);
        EXPECT_NEAR(ball->GetTransform().LocalEulerAngles().y, 90.0f, 1e-2f);
        EXPECT_FLOAT_EQ(item->_fraction, 0.0f);
    }
}

TEST_F(PickupTest, EachItemTypeHasItsBone) {
    Play("ClassRoom");
    struct Case {
        ItemType type;
        const char* bone;
    };
    for (Case c : {Case{ItemType::LeftHand, "LeftHand"}, Case{ItemType::RightHand, "RightHand"},
                   Case{ItemType::BothHands, "Spine"}}) {
        vPickupItem* item = MakeItem("Thing", c.type);
        EXPECT_EQ(item->FindParent()->GetGameObject()->name, c.bone);
        item->ItemPicking();
        EXPECT_EQ(item->GetGameObject()->Parent()->name, c.bone);
        EXPECT_EQ(item->GetGameObject()->GetTransform().LocalPosition(), item->objectPosInHand) << c.bone;
    }
}

TEST_F(PickupTest, TwoPointsTouchedInTurnAreEachHeldInTurn) {
    Play("ClassRoom");
    vPickupItem* first = MakeItem("Apple");
    ASSERT_TRUE(TouchLeftHand(first));
    Player()->SetPickBoxes(true); // as an authored event would
    vPickupItem* second = MakeItem("Pear");
    ASSERT_TRUE(TouchLeftHand(second));
    EXPECT_EQ(gameManager->tempItemName, "Pear");
    EXPECT_EQ(first->GetGameObject()->Parent(), Bone(engine::HumanBodyBones::LeftHand)->GetGameObject())
        << "the first stays on its bone";
}

// One collider is switched off: the first kind present in the order box, mesh, sphere.
TEST(PickupColliderTest, TheFirstKindOfBoxMeshSphereIsSwitchedOff) {
    RegisterGameTypes();
    engine::World world;
    enum Kind { Box, Mesh, Sphere, Capsule };
    struct Case {
        std::vector<Kind> carried; // in the order they were added
        std::vector<bool> onAfter;
    };
    const std::vector<Case> cases = {
        {{Box, Mesh, Sphere}, {false, true, true}},
        {{Sphere, Box}, {true, false}}, // by kind, not by the order on the object
        {{Sphere, Mesh}, {true, false}},
        {{Sphere, Sphere}, {false, true}}, // a further collider of the same kind stays on
        {{Capsule}, {true}},               // none of the three: nothing changes
    };
    for (size_t n = 0; n < cases.size(); ++n) {
        engine::GameObject* go = engine::GameObject::Create("Item" + std::to_string(n));
        std::vector<engine::Collider*> colliders;
        for (Kind k : cases[n].carried) {
            if (k == Box)
                colliders.push_back(go->AddComponent<engine::BoxCollider>());
            else if (k == Mesh)
                colliders.push_back(go->AddComponent<engine::MeshCollider>());
            else if (k == Sphere)
                colliders.push_back(go->AddComponent<engine::SphereCollider>());
            else
                colliders.push_back(go->AddComponent<engine::CapsuleCollider>());
        }
        go->AddComponent<vPickupItem>()->DisableCollider();
        for (size_t i = 0; i < colliders.size(); ++i)
            EXPECT_EQ(colliders[i]->IsEnabled(), cases[n].onAfter[i]) << "case " << n << " collider " << i;
    }
}

// A held item reaches the next scene by its name and is made again in the hand there.
TEST_F(PickupTest, AHeldItemIsCarriedIntoTheScenesTheLevelGoesOnInAndLeftBehindOtherwise) {
    for (const std::string name : {"Book", ""}) {
        SCOPED_TRACE("'" + name + "'");
        engine::GameObject* book = world.CreateTemplate("Book");
        auto* pickup = book->AddComponent<vPickupItem>();
        pickup->itemName = "Book";
        pickup->itemType = ItemType::RightHand;
        pickup->objectPosInHand = {0, 0.2f, 0};
        book->AddComponent<engine::BoxCollider>()->isTrigger = true;
        auto inventory = std::make_shared<PickableItemsInventory>();
        inventory->pickableItems = {{"Book", {"", book}}};
        gameManager->pickableItemsInventory.asset = inventory;

        Play("ClassRoom");
        vPickupItem* held = MakeItem(name);
        ASSERT_TRUE(TouchLeftHand(held));
        EXPECT_EQ(gameManager->tempItemName, name);

        // The level goes on in a second scene and then a third: held in each.
        for (const char* scene : {"Library", "ClassRoom"}) {
            SCOPED_TRACE(scene);
            GamePrefs::SetBool("SceneChangerTask", true);
            Enter(scene);
            ASSERT_NE(Player(), nullptr);
            engine::GameObject* again = Player()->GetObjectInHand();
            if (name.empty()) {
                EXPECT_EQ(again, nullptr) << "an empty name is not made again";
                continue;
            }
            ASSERT_NE(again, nullptr);
            EXPECT_EQ(again->name, "Book(Clone)");
            EXPECT_EQ(again->Parent(), Bone(engine::HumanBodyBones::RightHand)->GetGameObject());
            EXPECT_EQ(again->GetTransform().LocalPosition(), glm::vec3(0, 0.2f, 0));
            EXPECT_FALSE(again->GetComponent<engine::BoxCollider>()->IsEnabled());
            EXPECT_FALSE(again->GetComponent<vPickupItem>()->IsEnabled());
            EXPECT_EQ(gameManager->tempItemName, "Book") << "still mirrored while held";
        }

        // Home, Replay or a failure, then a level: the item was abandoned.
        Play("Library");
        EXPECT_EQ(Player()->GetObjectInHand(), nullptr);
        EXPECT_EQ(gameManager->tempItemName, "");
        EXPECT_EQ(TaskText(), "Read") << "the new level's first task";
    }
}

// The level script sends the held item along its curve; it lands under the play area.
TEST_F(PickupTest, TheHeldItemFliesToATargetAndLandsInThePlayArea) {
    Play("ClassRoom");
    vPickupItem* item = MakeItem("Letter");
    auto* curve = item->GetGameObject()->AddComponent<CurveMovement>();
    curve->isPosition = true;
    int completed = 0;
    curve->onComplete.AddListener([&] { ++completed; });
    item->ItemPicking();
    engine::GameObject* box = engine::GameObject::Create("LetterBox");
    box->GetTransform().SetPosition({3, 1, 2});

    manager->currentLevel->PickableItemCurveMovement(box);
    EXPECT_EQ(item->GetGameObject()->Parent(), box) << "first a child of the target";
    world.RunFor(0.7);
    EXPECT_LT(glm::distance(item->GetGameObject()->GetTransform().Position(), glm::vec3(3, 1, 2)), 1e-4f);
    EXPECT_EQ(item->GetGameObject()->Parent(), manager->currentLevel->playArea.Get());
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(Player()->GetObjectInHand(), item->GetGameObject()) << "the flight does not clear the hand";

    // Without a CurveMovement the item stays in the hand.
    vPickupItem* plain = MakeItem("Pen", ItemType::RightHand);
    plain->ItemPicking();
    manager->currentLevel->PickableItemCurveMovement(box);
    world.RunFor(0.7);
    EXPECT_EQ(plain->GetGameObject()->Parent(), Bone(engine::HumanBodyBones::RightHand)->GetGameObject());
}
