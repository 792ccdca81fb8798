/*
 * Checks the animator's state machine without any clips: transitions, parameters, events, state
 * behaviours, playback speed and restarting. A test builds a controller from JSON, puts it on an
 * object, advances the world in frames of 1/16 s and then reads the current state or the log of
 * calls. Events and state behaviours write to that one shared log, so tests clear it before the
 * part they check. Times are normalized, elapsed time over the state's length, and the frame step
 * is an exact binary fraction, so expected times can be counted in frames.
 */
#include "AnimationFixture.h"

#include "engine/core/Time.h"

using namespace animtest;
using Strings = std::vector<std::string>;

namespace {

// Idle loops; Wave plays once and returns; Run is reached from any state
// while "Running" holds and blends back; Happy waits for a high "Mood".
constexpr const char* kMachine = R"({"type": "AnimatorController", "defaultState": "Idle",
  "parameters": [{"name": "Wave", "type": "Trigger"}, {"name": "Running", "type": "Bool"},
                 {"name": "Speed", "type": "Float", "default": 0.5}, {"name": "Mood", "type": "Int", "default": 2}],
  "states": [
    {"name": "Idle", "length": 1, "loop": true, "behaviours": [{"type": "TraceBehaviour", "tag": "idle"}]},
    {"name": "Wave", "length": 0.5, "behaviours": [{"type": "TraceBehaviour", "tag": "wave"}]},
    {"name": "Run", "length": 0.5, "loop": true},
    {"name": "Happy", "length": 1}],
  "transitions": [
    {"from": "Idle", "to": "Wave", "conditions": [{"parameter": "Wave", "mode": "If"}]},
    {"from": "Wave", "to": "Idle", "exitTime": 1},
    {"from": "Any State", "to": "Run", "canTransitionToSelf": false,
     "conditions": [{"parameter": "Running", "mode": "If"}]},
    {"from": "Run", "to": "Idle", "duration": 0.25, "conditions": [{"parameter": "Running", "mode": "IfNot"}]},
    {"from": "Idle", "to": "Happy", "conditions": [{"parameter": "Mood", "mode": "Greater", "threshold": 4}]}]})";

class AnimatorTest : public AnimationFixture {
protected:
    // Names the state being left for as long as a blend runs; the incoming one is read through
    // GetNextAnimatorStateInfo.
    std::string State(Animator* a) { return a->GetCurrentAnimatorStateInfo().name; }
    // Counts whole loops as well as the fraction, so a looping state goes past 1.
    float Time(Animator* a) { return a->GetCurrentAnimatorStateInfo().normalizedTime; }
};

} // namespace

TEST_F(AnimatorTest, TransitionsFollowTriggersExitTimesAndConditions) {
    Animator* a = Animated("Body", Controller(kMachine));
    Frames(4);
    EXPECT_EQ(State(a), "Idle");
    EXPECT_FLOAT_EQ(Time(a), 0.25f);

    // A trigger starts the transition in the next pass and is used up by it.
    a->SetTrigger("Wave");
    // A trigger reads as a bool until a transition takes it, which lets the test see the moment it
    // is used up.
    EXPECT_TRUE(a->GetBool("Wave"));
    Frames(1);
    EXPECT_EQ(State(a), "Wave");
    EXPECT_FALSE(a->GetBool("Wave"));

    // Wave lasts 0.5 s and leaves at its end (exit time 1).
    Frames(7);
    // The pass that enters Wave leaves it at time 0, so seven more frames give 7/16 / 0.5 = 0.875.
    // The eighth reaches 1 and leaves in that same pass.
    EXPECT_EQ(State(a), "Wave");
    EXPECT_FLOAT_EQ(Time(a), 0.875f);
    Frames(1);
    EXPECT_EQ(State(a), "Idle");

    // From any state, but not into itself again while the bool holds.
    a->SetBool("Running", true);
    Frames(1);
    EXPECT_EQ(State(a), "Run");
    Frames(3);
    EXPECT_EQ(State(a), "Run");
    // Three frames after entry: 3/16 / 0.5 = 0.375. Entering Run again in each pass would have
    // kept the time at 0.
    EXPECT_FLOAT_EQ(Time(a), 0.375f);

    // A blended transition: both states play for its 0.25 s.
    a->SetBool("Running", false);
    Frames(1);
    EXPECT_TRUE(a->IsInTransition());
    EXPECT_EQ(State(a), "Run");
    EXPECT_EQ(a->GetNextAnimatorStateInfo().name, "Idle");
    // The pass that starts a blend does not advance it. Two more frames give 0.125 / 0.25 = 0.5,
    // and the fourth completes it.
    EXPECT_FLOAT_EQ(a->GetTransitionProgress(), 0.0f);
    Frames(2);
    EXPECT_FLOAT_EQ(a->GetTransitionProgress(), 0.5f);
    EXPECT_TRUE(a->IsInTransition());
    Frames(2);
    EXPECT_FALSE(a->IsInTransition());
    EXPECT_EQ(State(a), "Idle");
    // Idle has been playing since the blend began, so it keeps its four frames, 0.25 s, instead of
    // starting at 0 when it becomes current.
    EXPECT_FLOAT_EQ(Time(a), 0.25f);
    EXPECT_EQ(a->GetNextAnimatorStateInfo().name, "");

    // Integer condition: only above the threshold.
    a->SetInteger("Mood", 4);
    // The comparison is strict: 4 is not greater than the threshold of 4, so Idle stays.
    Frames(1);
    EXPECT_EQ(State(a), "Idle");
    a->SetInteger("Mood", 5);
    Frames(1);
    EXPECT_EQ(State(a), "Happy");

    // A trigger that no transition of the state uses stays set.
    a->SetTrigger("Wave");
    Frames(2);
    // Happy has no transition of its own, and the one from any state waits for Running, which is
    // false.
    EXPECT_EQ(State(a), "Happy");
    EXPECT_TRUE(a->GetBool("Wave"));
    a->ResetTrigger("Wave");
    EXPECT_FALSE(a->GetBool("Wave"));
}

TEST_F(AnimatorTest, NormalizedTimeCountsLoopsOrHoldsAtTheEnd) {
    auto controller = Controller(R"({"type": "AnimatorController", "states": [
      {"name": "Loop", "length": 1, "loop": true},
      {"name": "Once", "length": 1},
      {"name": "Fast", "length": 1, "loop": true, "speed": 2},
      {"name": "Short", "length": 0.25, "loop": true}]})");
    struct Case {
        const char* state;
        // Forty frames of 1/16 s. Fast runs at double speed, so 2.5 s count as 5 loops; Short fits
        // 2.5 / 0.25 = 10 loops; Once stops at its end, at 1.
        float expected; // after 2.5 s
        bool loop;
    };
    for (const Case& c : {Case{"Loop", 2.5f, true}, Case{"Once", 1.0f, false}, Case{"Fast", 5.0f, true},
                          Case{"Short", 10.0f, true}}) {
        Animator* a = Animated(c.state, controller);
        // The controller is shared by all cases and names no default state, so each case picks its
        // own state explicitly.
        a->Play(c.state);
        Frames(40);
        AnimatorStateInfo info = a->GetCurrentAnimatorStateInfo();
        EXPECT_EQ(info.name, c.state);
        EXPECT_FLOAT_EQ(info.normalizedTime, c.expected) << c.state;
        EXPECT_EQ(info.loop, c.loop) << c.state;
        Destroy(a->GetGameObject());
    }
}

TEST_F(AnimatorTest, EventsCallMethodsByNameWithTheirValuesInOrder) {
    Animated("Body", Controller(R"({"type": "AnimatorController", "states": [{"name": "Talk", "length": 1,
      "loop": true, "events": [
        {"time": 0.8, "method": "Flag", "bool": true}, {"time": 0, "method": "Hit"},
        {"time": 0.2, "method": "Count", "int": 7}, {"time": 0.4, "method": "Scale", "float": 1.5},
        {"time": 0.6, "method": "Say", "string": "hi"}]}]})"));
    // The events are listed out of order on purpose of the check: the calls must follow their
    // times. The one at time 0 counts as well and fires in the first pass.
    Frames(15); // to 0.9375
    EXPECT_EQ(Calls(), (Strings{"Hit", "Count 7", "Scale 1.5", "Say hi", "Flag on"}));
    Frames(1); // 1.0: the start of the second loop
    // Landing exactly on the loop's end already fires the event at time 0 of the next loop, once.
    EXPECT_EQ(Calls().size(), 6u);
    EXPECT_EQ(Calls().back(), "Hit");
}

TEST_F(AnimatorTest, EventsFireOncePerPassWhateverTheFrameStep) {
    auto controller = Controller(R"({"type": "AnimatorController", "states": [
      {"name": "Spin", "length": 0.1, "loop": true, "events": [{"time": 0.5, "method": "Count", "int": 1}]},
      {"name": "Once", "length": 0.1, "events": [{"time": 0, "method": "Hit"}, {"time": 1, "method": "Count", "int": 2}]}]})");
    struct Case {
        const char* state;
        double frame, seconds;
        Strings expected;
    };
    // Event times are fractions of the state's length: 0.5 of 0.1 s falls at 0.05 s, 0.15 s and so
    // on. That makes ten in 1 s and nine in 0.9 s, whatever the frame length. Frames of 0.3 s hold
    // three whole loops each.
    const Case cases[] = {
        {"Spin", 1.0 / 64, 1.0, Strings(10, "Count 1")}, // many frames per loop
        {"Spin", 0.25, 1.0, Strings(10, "Count 1")},     // two and a half loops per frame
        {"Spin", 0.3, 0.9, Strings(9, "Count 1")},
        {"Once", 1.0 / 64, 1.0, {"Hit", "Count 2"}}, // its end, once, however long it holds
        {"Once", 0.25, 1.0, {"Hit", "Count 2"}},
    };
    for (const Case& c : cases) {
        // The log outlives the case's object, so calls of the previous case would otherwise be
        // counted again.
        Calls().clear();
        Animator* a = Animated("Body", controller);
        a->Play(c.state);
        world.RunFor(c.seconds, c.frame);
        EXPECT_EQ(Calls(), c.expected) << c.state << " in frames of " << c.frame;
        Destroy(a->GetGameObject());
        world.Step(0.0);
    }
}

TEST_F(AnimatorTest, EventWithoutReceiverIsLoggedOnce) {
    // Built by hand with nothing but an Animator, so no component on it offers the method.
    GameObject* go = GameObject::Create("Lonely");
    auto* a = go->AddComponent<Animator>();
    a->SetController(Controller(R"({"type": "AnimatorController", "states": [{"name": "Spin", "length": 0.25,
      "loop": true, "events": [{"time": 0.5, "method": "Nobody"}]}]})"));
    Frames(16);
    // Sixteen frames are 1 s, four loops of 0.25 s: the event comes up four times but is reported
    // once.
    EXPECT_EQ(log.Count("animation event 'Nobody' of state 'Spin' has no receiver"), 1);
}

TEST_F(AnimatorTest, StateBehavioursEnterUpdateAndExitInOrderPerAnimator) {
    auto controller = Controller(kMachine);
    Animator* a = Animated("A", controller);
    Animated("B", controller);
    Frames(1);
    // An entry reads object, tag, call and normalized time; the number after # counts the updates
    // of that behaviour. A runs its whole pass before B does.
    EXPECT_EQ(Calls(), (Strings{"A:idle.Enter@0", "A:idle.Update#1@0.0625", "B:idle.Enter@0",
                                "B:idle.Update#1@0.0625"}));

    // An instant transition: the old state exits before the new one enters.
    Calls().clear();
    // Only A gets the trigger. B shares the controller but goes on updating Idle, which shows that
    // parameters and state belong to each animator.
    a->SetTrigger("Wave");
    Frames(1);
    EXPECT_EQ(Calls(),
              (Strings{"A:idle.Exit@0.125", "A:wave.Enter@0", "A:wave.Update#1@0", "B:idle.Update#2@0.125"}));

    // A blend: the new state enters at its start, both update, the old exits at its end.
    Calls().clear();
    a->SetBool("Running", true);
    Frames(1);
    a->SetBool("Running", false);
    Frames(4);
    // Idle's count goes on at #2 after Wave, so A keeps the same behaviour object when the state
    // is left and entered again. Run has no behaviour and leaves no entry, and B's updates are
    // filtered out.
    EXPECT_EQ(CallsOf("A"),
              (Strings{"A:wave.Exit@0.125", "A:idle.Enter@0", "A:idle.Update#2@0", "A:idle.Update#3@0.0625",
                       "A:idle.Update#4@0.125", "A:idle.Update#5@0.1875"}));
}

TEST_F(AnimatorTest, PlayByNameJumpsAtOnce) {
    auto controller = Controller(R"({"type": "AnimatorController", "states": [
      {"name": "Idle", "length": 1, "loop": true, "behaviours": [{"type": "TraceBehaviour", "tag": "idle"}]},
      {"name": "Jump", "length": 1, "behaviours": [{"type": "TraceBehaviour", "tag": "jump"}],
       "events": [{"time": 0.25, "method": "Count", "int": 1}, {"time": 0.5, "method": "Count", "int": 2},
                  {"time": 0.75, "method": "PlayState", "string": "Idle"}]}]})");
    Animator* a = Animated("A", controller);
    Frames(2);
    Calls().clear();

    // Called between frames, Play takes effect within the call: the exit and enter calls are
    // logged before any frame runs.
    a->Play("Jump", 0.5f);
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo().name, "Jump");
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo().normalizedTime, 0.5f);
    EXPECT_EQ(Calls(), (Strings{"A:idle.Exit@0.125", "A:jump.Enter@0.5"}));

    // Events from the start point on; none before it.
    Calls().clear();
    Frames(1);
    // The start point itself is included: the event at 0.5 fires in the first pass, before the
    // update, while the one at 0.25 was jumped over.
    EXPECT_EQ(Calls(), (Strings{"Count 2", "A:jump.Update#1@0.5625"}));

    // An event that plays another state: applied at the end of that pass.
    Calls().clear();
    Frames(3);
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo().name, "Idle");
    // The event at 0.75 asks for Idle in the middle of the pass. Jump still gets its update for
    // that pass, then the switch follows, and Idle has its first update only in a later pass.
    EXPECT_EQ(Calls(), (Strings{"A:jump.Update#2@0.625", "A:jump.Update#3@0.6875", "A:jump.Update#4@0.75",
                                "A:jump.Exit@0.75", "A:idle.Enter@0"}));

    // Play ends a running blend.
    a->CrossFade("Jump", 0.5f);
    EXPECT_TRUE(a->IsInTransition());
    // Jump is the incoming state of the blend at this point; playing it makes it the current one,
    // from time 0.
    a->Play("Jump");
    EXPECT_FALSE(a->IsInTransition());
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo().name, "Jump");
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo().normalizedTime, 0.0f);

    // An unknown name is reported and leaves the current state alone.
    a->Play("Nope");
    EXPECT_TRUE(log.ContainsError("no state 'Nope' to play"));
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo().name, "Jump");
}

TEST_F(AnimatorTest, SpeedAndTimeScaleScalePlayback) {
    auto controller = Controller(R"({"type": "AnimatorController", "states": [{"name": "Idle", "length": 1,
      "loop": true, "events": [{"time": 0.375, "method": "Hit"}]}]})");
    struct Case {
        float speed, timeScale;
        // The time starts at 0.25 and grows by 0.5 times speed times time scale. Speed 2 gives
        // 0.25 + 1 = 1.25, which passes the event at 0.375 once; the next would come at 1.375.
        float expected; // normalized time after 0.5 s more
        size_t hits;
    };
    for (const Case& c : {Case{0.0f, 1.0f, 0.25f, 0}, Case{1.0f, 0.0f, 0.25f, 0}, Case{2.0f, 1.0f, 1.25f, 1},
                          Case{1.0f, 0.5f, 0.5f, 1}}) {
        Calls().clear();
        Animator* a = Animated("Body", controller);
        Frames(4);
        a->speed = c.speed;
        // Before :: C++ looks only for types and namespaces, so this finds the engine's Time and
        // not the fixture's function of that name.
        Time::SetTimeScale(c.timeScale);
        Frames(8);
        EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo().normalizedTime, c.expected)
            << "speed " << c.speed << " time scale " << c.timeScale;
        EXPECT_EQ(Calls().size(), c.hits) << "speed " << c.speed << " time scale " << c.timeScale;
        // And it goes on from where it stood.
        a->speed = 1.0f;
        // The time scale is static and not part of the animator, so it has to be put back or it
        // would slow the following cases too.
        Time::SetTimeScale(1.0f);
        Frames(2);
        EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo().normalizedTime, c.expected + 0.125f);
        Destroy(a->GetGameObject());
    }
}

TEST_F(AnimatorTest, ParametersReadBackAndBadUseIsLogged) {
    Animator* a = Animated("Body", Controller(kMachine));
    EXPECT_FLOAT_EQ(a->GetFloat("Speed"), 0.5f);
    EXPECT_EQ(a->GetInteger("Mood"), 2);
    a->SetFloat("Speed", 1.25f);
    a->SetInteger("Mood", -3);
    a->SetBool("Running", true);
    EXPECT_FLOAT_EQ(a->GetFloat("Speed"), 1.25f);
    EXPECT_EQ(a->GetInteger("Mood"), -3);
    EXPECT_TRUE(a->GetBool("Running"));
    EXPECT_TRUE(a->HasState("Happy"));
    EXPECT_FALSE(a->HasState("Sad"));

    a->SetFloat("Nope", 1.0f);
    // A second use of the same unknown name must not add a second message.
    a->SetFloat("Nope", 2.0f);
    a->SetFloat("Mood", 1.0f);
    EXPECT_EQ(log.Count("no parameter 'Nope'"), 1);
    EXPECT_TRUE(log.ContainsError("SetFloat: parameter 'Mood' is of another type"));
    // The call with the wrong type was refused, so the earlier value is still there.
    EXPECT_EQ(a->GetInteger("Mood"), -3);

    // Without a controller nothing plays and nothing breaks.
    GameObject* bare = GameObject::Create("Bare");
    auto* b = bare->AddComponent<Animator>();
    b->SetTrigger("Wave");
    b->Play("Idle");
    Frames(2);
    EXPECT_TRUE(log.ContainsError("Animator: on 'Bare', SetTrigger without a controller"));
    EXPECT_EQ(b->GetCurrentAnimatorStateInfo().name, "");
}

TEST_F(AnimatorTest, SwitchedOffAndOnItStartsOverInItsDefaultState) {
    Animator* a = Animated("A", Controller(kMachine));
    Frames(2);
    // High enough for the transition from Idle to Happy. Were the value kept over the restart,
    // Idle would be left again as soon as it played.
    a->SetInteger("Mood", 7);
    a->Play("Wave", 0.5f);
    Calls().clear();

    a->SetEnabled(false);
    Frames(2);
    a->SetEnabled(true);
    // Read before any frame runs: the default state is already in place when the animator is
    // switched on. Its enter call comes only with the next pass, as the checks below show.
    EXPECT_EQ(State(a), "Idle");
    EXPECT_FLOAT_EQ(Time(a), 0.0f);
    EXPECT_EQ(a->GetInteger("Mood"), 2) << "parameters back at their defaults";
    // Switching off is not leaving a state: no exit call for Wave.
    EXPECT_EQ(Calls(), Strings{});
    Frames(1);
    EXPECT_EQ(Calls().front(), "A:idle.Enter@0");

    // Hiding its object does the same.
    a->Play("Run");
    // Here no frame runs between hiding and showing, so the restart does not depend on a pass in
    // between.
    a->GetGameObject()->SetActive(false);
    a->GetGameObject()->SetActive(true);
    EXPECT_EQ(State(a), "Idle");
}
