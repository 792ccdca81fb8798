/*
 * Walks a player in and out of trigger boxes and compares the exact order of the calls that come
 * back. The prompt's hooks and the events of triggers made by Trigger append to one list, which
 * Take empties, so an expectation covers what happened since the last Take. WalkTo, Press and
 * Steps advance the world, and most calls come from the contacts and the Action button seen in
 * those frames. SetUp puts the box 2 m ahead, so a test begins with the player outside it.
 */
#include "engine/thirdperson/ActionTrigger.h"
#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Rigidbody.h"
#include "engine/thirdperson/ActionPrompt.h"
#include "engine/thirdperson/ThirdPersonController.h"
#include "engine/thirdperson/ThirdPersonTypes.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr double kStep = 0.02; // one physics step per frame

// A player (third-person controller, character controller, animator) on a
// floor-free world, a trigger box 2 m ahead of it, and the prompt's calls.
class ActionTriggerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterThirdPersonTypes(); }

    void SetUp() override {
        // The hooks capture this fixture, which lives for one test, so they are set afresh each
        // time.
        ActionPrompt& prompt = ActionPrompt::Get();
        prompt.onShow = [this](ActionTrigger& t) { calls.push_back("show " + t.GetGameObject()->GetName()); };
        prompt.onHide = [this](ActionTrigger& t) { calls.push_back("hide " + t.GetGameObject()->GetName()); };
        prompt.onRelease = [this](ActionTrigger& t) {
            calls.push_back("release " + t.GetGameObject()->GetName());
        };

        player = GameObject::Create("Player");
        // With its own input off, the controller does not walk the player; the tests move it
        // through WalkTo.
        player->AddComponent<ThirdPersonController>()->readInput = false;
        character = player->AddComponent<CharacterController>();
        auto controller = std::make_shared<AnimatorController>();
        controller->states.resize(2);
        controller->states[0].name = "Idle";
        controller->states[0].loop = true;
        controller->states[1].name = "PickUp";
        animator = player->AddComponent<Animator>();
        animator->SetController(controller);

        trigger = Trigger("Book", {0, 0, 2});
    }

    // The box reaches 0.75 m to each side of the position in x and z, and from 0 to 2 m above it.
    // Book at z = 2 therefore covers z from 1.25 to 2.75.
    ActionTrigger* Trigger(const std::string& name, glm::vec3 at) {
        GameObject* go = GameObject::Create(name);
        go->GetTransform().SetPosition(at);
        auto* box = go->AddComponent<BoxCollider>();
        box->isTrigger = true;
        box->size = {1.5f, 2.0f, 1.5f};
        box->center = {0, 1, 0};
        auto* t = go->AddComponent<ActionTrigger>();
        t->actionType = 1;
        t->onAction.AddListener([this, go] { calls.push_back("action " + go->GetName()); });
        t->onPlayerEnter.AddListener([this, go] { calls.push_back("enter " + go->GetName()); });
        t->onPlayerExit.AddListener([this, go] { calls.push_back("exit " + go->GetName()); });
        return t;
    }

    void Steps(int n = 1) {
        for (int i = 0; i < n; ++i)
            world.Step(kStep);
    }
    // Walks the player to z over a few steps, as the controller would.
    void WalkTo(float z) {
        for (int i = 0; i < 4; ++i) {
            // The position is read again before each move and the rest is split over the steps
            // left, so a step that fell short is made up by the later ones. From 0 to 2 that is
            // 0.5 m a step.
            float now = player->GetTransform().Position().z;
            character->Move({0, 0, (z - now) / float(4 - i)});
            Steps();
        }
    }
    // One frame down and one frame up, so that the next Press is a new press and not the same one
    // still held.
    void Press() {
        Input::SetButton("Action", true);
        Steps();
        Input::SetButton("Action", false);
        Steps();
    }
    std::vector<std::string> Take() {
        std::vector<std::string> out;
        // The swap also empties calls, so a call that one expectation has seen does not turn up in
        // the next.
        out.swap(calls);
        return out;
    }

    using Strings = std::vector<std::string>;
    // Before the world: its objects' last calls, as it goes, still land here.
    std::vector<std::string> calls;
    World world;
    LogCapture log;
    GameObject* player = nullptr;
    CharacterController* character = nullptr;
    Animator* animator = nullptr;
    ActionTrigger* trigger = nullptr;
};

} // namespace

TEST_F(ActionTriggerTest, EnteringShowsThePromptAndLeavingHidesIt) {
    // The player stands at z = 0, short of the box, so these frames must bring no calls.
    Steps(2);
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(ActionPrompt::Get().Current(), nullptr);

    WalkTo(2.0f);
    EXPECT_EQ(Take(), (Strings{"show Book", "enter Book"}));
    EXPECT_EQ(ActionPrompt::Get().Current(), trigger);
    EXPECT_EQ(ActionPrompt::Get().Current()->actionType, 1);
    EXPECT_EQ(trigger->Player(), player);

    Steps(10); // standing inside changes nothing
    EXPECT_TRUE(Take().empty());

    WalkTo(5.0f);
    EXPECT_EQ(Take(), (Strings{"hide Book", "exit Book"}));
    EXPECT_EQ(ActionPrompt::Get().Current(), nullptr);
    EXPECT_FALSE(trigger->IsPlayerInside());
}

TEST_F(ActionTriggerTest, APressInsideRunsTheActionOnceAndPlaysThePlayerState) {
    trigger->playerState = "PickUp";
    // This press is over before the player enters, so it must not be kept and run the action
    // later.
    Press(); // outside: nothing
    WalkTo(2.0f);
    Take();
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("Idle"));

    Input::SetButton("Action", true);
    Steps(5); // held down: one press
    Input::SetButton("Action", false);
    Steps();
    EXPECT_EQ(Take(), Strings{"action Book"});
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("PickUp"));

    Press();
    EXPECT_EQ(Take(), Strings{"action Book"});

    // A press and release within one frame still counts once.
    Input::SetButton("Action", true);
    Input::SetButton("Action", false);
    Steps(2);
    EXPECT_EQ(Take(), Strings{"action Book"});
}

TEST_F(ActionTriggerTest, AutoActionAndOneUse) {
    struct Case {
        bool autoAction, oneUse;
        Strings onEnter;     // entering
        Strings onPress;     // then a press
        bool usedAfterPress; // and the trigger's state after it
    };
    for (const Case& c : {
             // The action comes after the enter event, and a single use hides the prompt once the
             // action has run.
             Case{true, false, {"show Book", "enter Book", "action Book"}, {"action Book"}, false},
             Case{true, true, {"show Book", "enter Book", "action Book", "hide Book"}, {}, true},
             Case{false, true, {"show Book", "enter Book"}, {"action Book", "hide Book"}, true},
         }) {
        std::string what =
            "autoAction " + std::to_string(c.autoAction) + " oneUse " + std::to_string(c.oneUse);
        trigger->autoAction = c.autoAction;
        trigger->oneUse = c.oneUse;
        // The first case comes from z = 0, the later ones from z = 5 where the case before ended,
        // so the box is entered from both sides.
        WalkTo(2.0f);
        EXPECT_EQ(Take(), c.onEnter) << what;
        Press();
        EXPECT_EQ(Take(), c.onPress) << what;
        // A used trigger stays on, offering nothing, until the player leaves.
        EXPECT_EQ(trigger->IsUsed(), c.usedAfterPress) << what;
        EXPECT_TRUE(trigger->IsEnabled()) << what;
        Press();
        EXPECT_EQ(Take(), (c.usedAfterPress ? Strings{} : Strings{"action Book"})) << what;
        WalkTo(5.0f);
        // A used trigger hid its prompt when the action ran, so leaving brings a release in place
        // of a second hide.
        EXPECT_EQ(Take(), (c.usedAfterPress ? Strings{"release Book", "exit Book"}
                                            : Strings{"hide Book", "exit Book"}))
            << what;
        EXPECT_EQ(trigger->IsEnabled(), !c.usedAfterPress) << what;
        // A used trigger has switched itself off by now, and the cases share one trigger, so it
        // must be on again for the next. Take drops any calls this causes.
        trigger->SetEnabled(true);
        Steps();
        Take();
    }
}

TEST_F(ActionTriggerTest, OnlyThePlayerCounts) {
    // A body with no third-person controller above it counts only when tagged.
    struct Case {
        std::string tag;
        bool counts;
    };
    // With the real player gone, the cart is the only body that can set off the trigger.
    Destroy(player);
    for (const Case& c : {Case{"Untagged", false}, Case{"Player", true}}) {
        GameObject* cart = GameObject::Create("Cart");
        cart->SetTag(c.tag);
        cart->AddComponent<BoxCollider>()->size = {0.5f, 0.5f, 0.5f};
        auto* body = cart->AddComponent<Rigidbody>();
        body->isKinematic = true;
        // The cart gets one frame outside the box first, so that the move below is an entry and
        // not a start inside.
        Steps();
        body->MovePosition({0, 0.5f, 2});
        Steps(3);
        EXPECT_EQ(Take(), (c.counts ? Strings{"show Book", "enter Book"} : Strings{})) << c.tag;
        EXPECT_EQ(trigger->Player(), c.counts ? cart : nullptr) << c.tag;
        Destroy(cart);
        Steps(2);
        Take();
    }
}

TEST_F(ActionTriggerTest, SwitchingTheTriggerOffHidesThePrompt) {
    WalkTo(2.0f);
    Take();

    trigger->SetEnabled(false);
    // No frame runs between the switch and this check: the prompt is hidden within SetEnabled
    // itself, and no exit event comes with it.
    EXPECT_EQ(Take(), Strings{"hide Book"});
    Press();
    EXPECT_TRUE(Take().empty());
    // Back on with the player still inside: offered again.
    trigger->SetEnabled(true);
    Steps();
    EXPECT_EQ(Take(), (Strings{"show Book", "enter Book"}));

    trigger->GetGameObject()->SetActive(false);
    Steps();
    EXPECT_EQ(Take(), Strings{"hide Book"});
    trigger->GetGameObject()->SetActive(true);
    Steps(2);
    EXPECT_EQ(Take(), (Strings{"show Book", "enter Book"}));

    Destroy(trigger->GetGameObject());
    Steps();
    EXPECT_EQ(Take(), Strings{"hide Book"});
    // The trigger is destroyed by now, so the test asks the prompt and does not touch the trigger
    // pointer again.
    EXPECT_EQ(ActionPrompt::Get().Current(), nullptr);
}

TEST_F(ActionTriggerTest, TheLatestTriggerEnteredTakesThePress) {
    // Door covers z from 1.75 to 3.25 and overlaps Book from 1.75 to 2.75, so a player at 2.4 is
    // in both boxes.
    ActionTrigger* door = Trigger("Door", {0, 0, 2.5f});
    WalkTo(1.0f); // into the book's box only
    WalkTo(2.4f); // and the door's
    EXPECT_EQ(Take(), (Strings{"show Book", "enter Book", "hide Book", "show Door", "enter Door"}));
    EXPECT_EQ(ActionPrompt::Get().Current(), door);
    Press();
    EXPECT_EQ(Take(), Strings{"action Door"});

    // Leaving the door's box offers the book again.
    WalkTo(1.0f);
    // The prompt changes hands before the exit event is sent, so a listener to exit already finds
    // Book on offer. Book sends no second enter, as the player never left its box.
    EXPECT_EQ(Take(), (Strings{"hide Door", "show Book", "exit Door"}));
    Press();
    EXPECT_EQ(Take(), Strings{"action Book"});
}

TEST_F(ActionTriggerTest, ATriggerWithoutATriggerColliderIsReported) {
    GameObject* go = GameObject::Create("Bare");
    go->AddComponent<ActionTrigger>();
    // No frame has run: the report comes as the component is added, so a collider has to be on the
    // object before its ActionTrigger.
    EXPECT_TRUE(log.ContainsError("ActionTrigger: 'Bare' has no trigger collider on its object"));
}
