/*
 * Drives a player controller through a small world frame by frame and checks what it hands on to
 * its neighbours: the movement controller, the animator's IK pass, the game manager and the
 * character's transform. Calls on the controller mostly set a flag, a goal or a timer, and later
 * frames carry out the effect, so the tests look at the state both before and after stepping the
 * world. The last test leaves the hand-built character behind and loads the shipped player
 * prefabs, to check that their wiring supports the same calls.
 */
#include "game/player/PlayerController.h"
#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/serialize/Instantiate.h"
#include "engine/serialize/Resources.h"
#include "engine/storage/Prefs.h"
#include "engine/thirdperson/ThirdPersonController.h"
#include "game/GameTypes.h"
#include "game/core/GameManager.h"
#include "game/player/vPickupItem.h"

#include <gtest/gtest.h>

using namespace game;

namespace {

class PlayerControllerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterGameTypes(); }
    // Preferences go to memory before the first component is added, so whatever the components
    // read or write stays inside the test run.
    void SetUp() override {
        engine::Prefs::UseMemory();
        gameManager = engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
        character = engine::GameObject::Create("Player");
        tps = character->AddComponent<engine::ThirdPersonController>();
        player = character->AddComponent<PlayerController>();
        player->tpsController = tps;
        // The order matters: ikPoints is filled by position, and the tests rely on index 1 being
        // the right hand and on 3 and 4 being the right and left elbow hints.
        for (const char* n : {"Look", "RightHand", "LeftHand", "RightElbow", "LeftElbow"})
            points.push_back(engine::GameObject::Create(n));
        player->ikPoints = {points[0], points[1], points[2], points[3], points[4]};
    }
    engine::GameObject* Item(const std::string& name) {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->AddComponent<vPickupItem>()->itemName = name;
        return go;
    }
    // The weight tests work out their numbers from this 0.1 second frame.
    void Step() { world.Step(0.1); }

    // As a member it exists before SetUp creates objects, and since the fixture is built anew for
    // each test, nothing carries over from one test to the next.
    engine::World world;
    GameManager* gameManager = nullptr;
    engine::GameObject* character = nullptr;
    engine::ThirdPersonController* tps = nullptr;
    PlayerController* player = nullptr;
    std::vector<engine::GameObject*> points;
};

} // namespace

TEST_F(PlayerControllerTest, TheStopFlagReachesTheControllerAtTheNextFrame) {
    player->StopMovement(true);
    EXPECT_FALSE(tps->stopMoving);
    Step();
    EXPECT_TRUE(tps->stopMoving);
    EXPECT_TRUE(tps->lockRotation);
    // Written directly instead of through StopMovement, which shows that the frame update reads
    // the field again and copies it in both directions, not just when it is raised.
    player->_stopMovement = false;
    Step();
    EXPECT_FALSE(tps->stopMoving);
    EXPECT_FALSE(tps->lockRotation);
}

TEST_F(PlayerControllerTest, WeightsMoveOnlyAfterTheFirstAnimateViaIK) {
    player->ikActive = true;
    player->rightHandWeight = 0.25f;
    Step();
    EXPECT_FLOAT_EQ(player->rightHandWeight, 0.25f) << "editor values stay until AnimateViaIK";

    player->AnimateViaIK(true);
    Step(); // rising: every weight by the frame's seconds
    // A weight covers a tenth of its remaining way to 1, so 0.25 becomes 0.325 and not 0.35, while
    // a weight starting at 0 becomes 0.1.
    EXPECT_NEAR(player->rightHandWeight, 0.25f + 0.75f * 0.1f, 1e-5);
    EXPECT_NEAR(player->leftElbowWeight, 0.1f, 1e-5);
    EXPECT_NEAR(player->lookAtWeight, 0.1f, 1e-5);

    // Starting from 1 makes the fall easy to read: 1 - 0.1 = 0.9 for the hand and the look, 1 - 3
    // * 0.1 = 0.7 for the elbow.
    player->leftHandWeight = player->leftElbowWeight = player->lookAtWeight = 1.0f;
    // The hand and look goals are dropped inside the call, before a frame has run; the weights
    // come down in the frames after it.
    player->AnimateViaIK(false);
    EXPECT_EQ(player->ikPoints.rightHandObj.Get(), nullptr);
    EXPECT_EQ(player->ikPoints.leftHandObj.Get(), nullptr);
    EXPECT_EQ(player->ikPoints.lookAtObject.Get(), nullptr);
    EXPECT_EQ(player->ikPoints.rightElbowObj.Get(), points[3]) << "elbow hints stay";
    EXPECT_EQ(player->ikPoints.leftElbowObj.Get(), points[4]);
    Step(); // falling: elbows three times as fast
    EXPECT_NEAR(player->leftHandWeight, 0.9f, 1e-5);
    EXPECT_NEAR(player->lookAtWeight, 0.9f, 1e-5);
    EXPECT_NEAR(player->leftElbowWeight, 0.7f, 1e-5);
}

TEST_F(PlayerControllerTest, SetObjectNullClearsOneGoal) {
    struct Case {
        int no;
        bool right, left, look;
    };
    // 0 clears the right hand, 1 the left hand and 2 the look target. 3 and -1 lie just outside
    // that range and must leave the goals alone.
    for (Case c : {Case{0, false, true, true}, Case{1, true, false, true}, Case{2, true, true, false},
                   Case{3, true, true, true}, Case{-1, true, true, true}}) {
        // The goals are set again for each case, otherwise one cleared earlier would still be
        // missing here.
        player->ikPoints = {points[0], points[1], points[2], points[3], points[4]};
        player->SetObjectNull(c.no);
        EXPECT_EQ(player->ikPoints.rightHandObj.Get() != nullptr, c.right) << c.no;
        EXPECT_EQ(player->ikPoints.leftHandObj.Get() != nullptr, c.left) << c.no;
        EXPECT_EQ(player->ikPoints.lookAtObject.Get() != nullptr, c.look) << c.no;
        EXPECT_NE(player->ikPoints.rightElbowObj.Get(), nullptr) << c.no;
    }
}

TEST_F(PlayerControllerTest, TheIKPassAppliesTheSetGoalsWithTheirWeights) {
    auto* animator = character->AddComponent<engine::Animator>();
    player->animator = animator;
    points[1]->GetTransform().SetPosition({0.4f, 1.2f, 0.3f});
    points[3]->GetTransform().SetPosition({0.5f, 1.0f, -0.2f});
    player->rightHandWeight = 0.6f;
    player->rightElbowWeight = 0.3f;
    player->ikPoints.leftHandObj.Reset();
    // The pass is called by hand, without a frame, so the weights set above reach the animator
    // unchanged.
    player->OnAnimatorIK(0);
    EXPECT_EQ(animator->GetIKPosition(engine::AvatarIKGoal::RightHand), glm::vec3(0.4f, 1.2f, 0.3f));
    EXPECT_FLOAT_EQ(animator->GetIKPositionWeight(engine::AvatarIKGoal::RightHand), 0.6f);
    EXPECT_FLOAT_EQ(animator->GetIKPositionWeight(engine::AvatarIKGoal::LeftHand), 0.0f);

    player->animator.Reset();
    // There is no expectation to check; returning normally with an empty animator reference is the
    // result.
    player->OnAnimatorIK(0); // without an animator nothing happens
}

TEST_F(PlayerControllerTest, TheGlideEndsOnTheReferenceAfterAboutOneSecond) {
    engine::GameObject* mark = engine::GameObject::Create("Mark");
    mark->GetTransform().SetPosition({2, 0, 0});
    mark->GetTransform().SetEulerAngles({0, 90, 0});
    player->SetPositionToAnimate(mark);
    EXPECT_NEAR(player->_fraction, 0.0f, 1e-6) << "the first step runs in the next frame's frame time";
    world.RunFor(0.5, 0.1);
    // At constant speed the character would be at x = 1 after half of a one second glide. The
    // bound of 1.5 therefore demands a glide that is fast at first and slows towards the mark.
    const float x = character->GetTransform().Position().x;
    EXPECT_GT(x, 1.5f) << "most of the way in the first frames";
    EXPECT_LT(x, 2.0f);
    world.RunFor(0.8, 0.1);
    EXPECT_NEAR(character->GetTransform().Position().x, 2.0f, 1e-5);
    EXPECT_NEAR(character->GetTransform().EulerAngles().y, 90.0f, 1e-3);
    // The fraction must be back at 0, because the next glide counts on from whatever value it
    // finds.
    EXPECT_FLOAT_EQ(player->_fraction, 0.0f);

    // Two glides share the fraction: it climbs twice as fast; one ends, the other starts over.
    mark->GetTransform().SetPosition({5, 0, 0});
    player->SetPositionToAnimate(mark);
    player->SetPositionToAnimate(mark);
    world.RunFor(0.55, 0.1);
    // A single glide would have reached about half by now. Two together pass 1 earlier, so a value
    // below 0.5 means the count has already started again.
    EXPECT_LT(player->_fraction, 0.5f) << "reset by the glide that ended";
    world.RunFor(1.5, 0.1);
    EXPECT_FLOAT_EQ(player->_fraction, 0.0f);
    EXPECT_NEAR(character->GetTransform().Position().x, 5.0f, 1e-5);
}

TEST_F(PlayerControllerTest, TheHeldObjectIsMirroredIntoTheGameManager) {
    engine::GameObject* book = Item("Book");
    player->SetObjectInHand(book);
    EXPECT_EQ(player->GetObjectInHand(), book);
    EXPECT_EQ(gameManager->tempItemName, "Book");
    player->SetObjectInHand(nullptr);
    EXPECT_EQ(player->GetObjectInHand(), nullptr);
    EXPECT_EQ(gameManager->tempItemName, "");

    player->SetObjectInHand(book);
    player->DisableObjectInHand(0.5f);
    // The checks at 0.45 and 0.55 seconds lie on either side of the 0.5 second delay, so the
    // result does not hang on how the frame times add up.
    world.RunFor(0.45, 0.05);
    EXPECT_TRUE(book->ActiveSelf());
    world.RunFor(0.1, 0.05);
    EXPECT_FALSE(book->ActiveSelf()) << "hidden, not destroyed";
    EXPECT_EQ(player->GetObjectInHand(), nullptr);
    EXPECT_EQ(gameManager->tempItemName, "");

    // With nothing held it only waits.
    gameManager->tempItemName = "Kept";
    player->DisableObjectInHand(0.1f);
    world.RunFor(0.2, 0.05);
    EXPECT_EQ(gameManager->tempItemName, "Kept");
}

TEST_F(PlayerControllerTest, CompleteAnimationViaIKReachesThenLetsGo) {
    player->CompleteAnimationViaIK(1.0f);
    EXPECT_TRUE(player->ikActive);
    // Checked at 0.9 and then 1.1 seconds, around the requested length of 1 second.
    world.RunFor(0.9, 0.1);
    EXPECT_TRUE(player->ikActive);
    EXPECT_NE(player->ikPoints.rightHandObj.Get(), nullptr);
    world.RunFor(0.2, 0.1);
    EXPECT_FALSE(player->ikActive);
    EXPECT_EQ(player->ikPoints.rightHandObj.Get(), nullptr);
}

TEST_F(PlayerControllerTest, PickBoxesAndChildren) {
    player->rightPickBox = engine::GameObject::Create("R", character);
    player->leftPickBox = engine::GameObject::Create("L", character);
    player->SetPickBoxes(false);
    EXPECT_FALSE(player->rightPickBox->ActiveSelf());
    EXPECT_FALSE(player->leftPickBox->ActiveSelf());
    player->SetPickBoxes(true);
    EXPECT_TRUE(player->rightPickBox->ActiveSelf());

    engine::GameObject* hat = engine::GameObject::Create("Hat");
    player->SetChild(hat);
    EXPECT_EQ(hat->Parent(), character);
    // Tag and layer change along with the parent, so the hat counts as part of the player; pick-up
    // items, for one, react to colliders by this tag.
    EXPECT_TRUE(hat->CompareTag("Player"));
    EXPECT_EQ(hat->layer, PlayerController::PlayerLayer);
}

TEST(PlayerTemplateTest, TheShippedCharactersAreWiredForTheLevels) {
    RegisterGameTypes();
    engine::Prefs::UseMemory();
    engine::World world;
    engine::Resources::SetContentRoot(SCHOOLDAY_CONTENT_DIR);
    for (int i = 0; i < 4; ++i) {
        engine::Prefab prefab = engine::Resources::LoadPrefab("Prefabs/Players/Player" + std::to_string(i));
        // Must stop the test here, since the prefab is dereferenced on the next line.
        ASSERT_TRUE(prefab) << i;
        engine::GameObject* character = engine::Instantiate(prefab.Get());
        auto* player = character->GetComponent<PlayerController>();
        ASSERT_NE(player, nullptr) << i;
        ASSERT_NE(player->animator.Get(), nullptr) << i;
        ASSERT_NE(player->tpsController.Get(), nullptr) << i;
        // Spine and both hands are the bones that carried items are attached to, so a rig without
        // them could not hold anything.
        for (auto bone : {engine::HumanBodyBones::Spine, engine::HumanBodyBones::Head,
                          engine::HumanBodyBones::LeftHand, engine::HumanBodyBones::RightHand})
            EXPECT_NE(player->animator->GetBoneTransform(bone), nullptr)
                << i << " " << engine::BoneName(bone);
        EXPECT_TRUE(player->rightPickBox->CompareTag("Player"));
        EXPECT_EQ(player->leftPickBox->layer, PlayerController::PlayerLayer);
        EXPECT_NE(player->ikPoints.rightElbowObj.Get(), nullptr);

        // The "Happy" state plays at once.
        world.Step(1.0 / 60);
        player->ShowExcitement();
        world.Step(1.0 / 60);
        EXPECT_TRUE(player->animator->GetCurrentAnimatorStateInfo().IsName("Happy")) << i;

        // The animator's IK pass asks the controller for its goals: the right hand reaches.
        engine::Transform* hand = player->animator->GetBoneTransform(engine::HumanBodyBones::RightHand);
        engine::GameObject* cup = engine::GameObject::Create("Cup");
        // Measured from where the hand is now, about 0.27 units away, so the goal suits whatever
        // pose and arm length the character has.
        const glm::vec3 goal = hand->Position() + glm::vec3(-0.1f, 0.15f, 0.2f);
        cup->GetTransform().SetPosition(goal);
        player->SetRightHandObject(cup);
        // Set straight to full strength, because the weights do not climb by themselves before
        // AnimateViaIK and a partial weight would leave the hand short of the cup.
        player->rightHandWeight = 1.0f;
        world.Step(1.0 / 60);
        EXPECT_LT(glm::distance(hand->Position(), goal), 0.01f) << i;
    }
}
