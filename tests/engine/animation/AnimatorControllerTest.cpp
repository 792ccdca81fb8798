/*
 * Checks the loading of animator controllers from JSON and their use by animators. The first test
 * loads one controller with a bit of everything and looks at the names resolved to indices; the
 * second feeds in broken ones and expects a null result and an error naming the place. The last
 * goes through a prefab, whose two copies share a controller file but must keep their own state,
 * time and bones.
 */
#include "AnimationFixture.h"

#include "engine/serialize/Instantiate.h"

using namespace animtest;

namespace {

using AnimatorControllerTest = AnimationFixture;

} // namespace

TEST_F(AnimatorControllerTest, LoadsEveryPartAndResolvesNames) {
    // "Walk" is the default state though it is listed second, and the event at time 0 is listed
    // last, so that the checks can tell resolved names and file order from mere defaults.
    auto c = Controller(R"({"type": "AnimatorController", "defaultState": "Walk",
      "parameters": [{"name": "Go", "type": "Trigger"}, {"name": "Happy", "type": "Bool", "default": true},
                     {"name": "Pace", "type": "Float", "default": 1.5}],
      "states": [
        {"name": "Idle", "length": 2, "loop": true,
         "events": [{"time": 0.25, "method": "Count", "int": 3}, {"time": 0.5, "method": "Scale", "float": 0.5},
                    {"time": 0.75, "method": "Say", "string": "x"}, {"time": 1, "method": "Flag", "bool": false},
                    {"time": 0, "method": "Hit"}],
         "behaviours": [{"type": "TraceBehaviour", "tag": "idle"}]},
        {"name": "Walk", "length": 0.5, "speed": 2}],
      "transitions": [
        {"from": "Idle", "to": "Walk", "conditions": [{"parameter": "Pace", "mode": "Less", "threshold": 1}]},
        {"from": "Any State", "to": "Idle", "exitTime": 0.9, "duration": 0.3,
         "conditions": [{"parameter": "Go", "mode": "If"}]}]})");
    ASSERT_TRUE(c) << log.Lines().back().text;
    // Index 1 shows that the name was looked up; a default left at the first state would give 0.
    EXPECT_EQ(c->DefaultStateIndex(), 1);
    ASSERT_EQ(c->parameters.size(), 3u);
    EXPECT_EQ(c->parameters[0].type, AnimatorParameterType::Trigger);
    // Defaults are held as floats whatever the parameter's type, so a Bool's true becomes 1.
    EXPECT_FLOAT_EQ(c->parameters[1].defaultValue, 1.0f);
    EXPECT_FLOAT_EQ(c->parameters[2].defaultValue, 1.5f);

    const AnimatorController::State& idle = c->states[0];
    EXPECT_FLOAT_EQ(idle.length, 2.0f);
    EXPECT_TRUE(idle.loop);
    EXPECT_FLOAT_EQ(c->states[1].speed, 2.0f);
    ASSERT_EQ(idle.events.size(), 5u);
    // Events keep the order of the file, not of their times: index 0 is the one at 0.25. The key
    // used in the JSON ("int", "float", "string" or "bool") decides which type the variant holds.
    EXPECT_EQ(std::get<int>(idle.events[0].value), 3);
    EXPECT_FLOAT_EQ(std::get<float>(idle.events[1].value), 0.5f);
    EXPECT_EQ(std::get<std::string>(idle.events[2].value), "x");
    EXPECT_FALSE(std::get<bool>(idle.events[3].value));
    // "Hit" was written without a value, which is a kind of its own and not a zero or an empty
    // string.
    EXPECT_EQ(KindOf(idle.events[4].value), ValueKind::None);
    ASSERT_EQ(idle.behaviours.size(), 1u);
    // The cast succeeds only if the type name in the JSON created a TraceBehaviour; the assertion
    // after it guards the read of its tag.
    auto* trace = dynamic_cast<TraceBehaviour*>(idle.behaviours[0].prototype.get());
    ASSERT_NE(trace, nullptr);
    EXPECT_EQ(trace->tag, "idle");

    const AnimatorController::Transition& first = c->transitions[0];
    EXPECT_EQ(first.fromIndex, 0);
    EXPECT_EQ(first.toIndex, 1);
    // No "exitTime" was written, so this transition depends on its condition alone.
    EXPECT_FALSE(first.hasExitTime);
    // "Pace" is the third parameter, hence index 2.
    EXPECT_EQ(first.conditions[0].parameterIndex, 2);
    const AnimatorController::Transition& any = c->transitions[1];
    // "Any State" is no entry of the state list; -1 marks it as the source.
    EXPECT_EQ(any.fromIndex, -1);
    EXPECT_TRUE(any.hasExitTime);
    EXPECT_FLOAT_EQ(any.exitTime, 0.9f);
    EXPECT_FLOAT_EQ(any.duration, 0.3f);
}

TEST_F(AnimatorControllerTest, BrokenControllersNameTheFileAndPlace) {
    struct Case {
        const char* body; // inside {"type": "AnimatorController", ...}
        // Text the log must contain. It may be just a part of the logged line, so some cases leave
        // out the file or the place.
        const char* message;
    };
    // Cases are wrong in one respect and otherwise as small as possible. The key "lenght" is
    // misspelt on purpose: an unknown field is an error and is not skipped, so a typing slip in
    // content cannot pass unnoticed.
    const Case cases[] = {
        {R"("states": [])", "Controllers/Test: states: a controller needs at least one state"},
        {R"("states": [{"name": "A"}, {"name": "A"}])",
         "Controllers/Test: states[1].name: duplicate state 'A'"},
        {R"("states": [{"name": "A", "length": 0}])", "Controllers/Test: states[0].length: must be above 0"},
        {R"("states": [{"name": "A", "lenght": 1}])", "states[0]: unknown field 'lenght'"},
        {R"("states": [{"name": "A", "events": [{"time": 1.5, "method": "Hit"}]}])",
         "Controllers/Test: states[0].events[0].time: must be within 0 to 1"},
        {R"("states": [{"name": "A", "events": [{"time": 0.5}]}])",
         "Controllers/Test: states[0].events[0].method: an event needs a method"},
        {R"("states": [{"name": "A", "events": [{"method": "M", "int": 1, "float": 2}]}])",
         "an event carries at most one value"},
        {R"("states": [{"name": "A", "behaviours": [{"type": "Nope"}]}])",
         "Controllers/Test: states[0].behaviours[0]: unknown state behaviour type 'Nope'"},
        {R"("states": [{"name": "A", "behaviours": [{"type": "TraceBehaviour", "colour": 1}]}])",
         "Controllers/Test: states[0].behaviours[0]: unknown field 'colour' of TraceBehaviour"},
        {R"("defaultState": "Nowhere", "states": [{"name": "A"}])",
         "Controllers/Test: defaultState: unknown state 'Nowhere'"},
        {R"("parameters": [{"name": "P"}, {"name": "P"}], "states": [{"name": "A"}])",
         "Controllers/Test: parameters[1].name: duplicate parameter 'P'"},
        {R"("states": [{"name": "A"}], "transitions": [{"from": "A", "to": "Rnu", "exitTime": 1}])",
         "Controllers/Test: transitions[0].to: unknown state 'Rnu'"},
        {R"("states": [{"name": "A"}], "transitions": [{"from": "X", "to": "A", "exitTime": 1}])",
         "Controllers/Test: transitions[0].from: unknown state 'X'"},
        {R"("states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A"}])",
         "Controllers/Test: transitions[0]: a transition needs conditions or an exit time"},
        {R"("states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A",
            "conditions": [{"parameter": "Jmp"}]}])",
         "Controllers/Test: transitions[0].conditions[0].parameter: unknown parameter 'Jmp'"},
        {R"("parameters": [{"name": "Go", "type": "Trigger"}], "states": [{"name": "A"}],
            "transitions": [{"from": "A", "to": "A", "conditions": [{"parameter": "Go", "mode": "Greater"}]}])",
         "Controllers/Test: transitions[0].conditions[0].mode: Greater does not apply to the Trigger "
         "parameter 'Go'"},
        {R"("states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A",
            "conditions": [{"parameter": "Go", "mode": "Maybe"}]}])",
         "unknown enumeration value 'Maybe'"},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Errors of earlier cases must not count for this one.
        log.Clear();
        std::string path = "Controllers/Broken" + std::to_string(i);
        std::string message = cases[i].message;
        // The cases are written with the path "Controllers/Test", which is 16 characters long, and
        // get the path really used here. Case 0 thus expects "Controllers/Broken0: states: ...". A
        // message without that prefix stays as it is. A longer or shorter placeholder would need
        // another count.
        if (message.starts_with("Controllers/Test"))
            message.replace(0, 16, path);
        auto c = Controller(std::string(R"({"type": "AnimatorController", )") + cases[i].body + "}", path);
        EXPECT_FALSE(c) << cases[i].body;
        EXPECT_TRUE(log.ContainsError(message))
            << cases[i].body << "\n  got: " << (log.Lines().empty() ? "" : log.Lines().back().text);
    }

    // A broken controller made in code: the animator says so and holds still.
    auto made = std::make_shared<AnimatorController>();
    // Starts with an empty reference; the controller built in code follows on the next line. It
    // has no file, which is why the message below shows the controller as ''. It also has no
    // states, the same fault as in the first case above, but here it is found by the animator and
    // not by the loader.
    Animator* a = Animated("Body", {});
    a->SetController(made);
    Frames(2);
    EXPECT_TRUE(
        log.ContainsError("Animator: on 'Body', controller '' cannot play: states: a controller needs"));
    // With no state to play, the info has an empty name.
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo().name, "");
}

TEST_F(AnimatorControllerTest, PrefabAnimatorsLoadAndCopiesPlayOnTheirOwn) {
    Write("Controllers/Body", R"({"type": "AnimatorController", "states": [
      {"name": "Idle", "length": 1, "loop": true}, {"name": "Happy", "length": 1}]})");
    // The speed of 2 is set on the prefab's component, so each copy must receive it along with the
    // controller.
    Write("Prefabs/Body", R"({"objects": [{"name": "Body",
      "components": [{"type": "Animator", "controller": "Controllers/Body", "speed": 2}, {"type": "EventProbe"}],
      "children": [{"name": "Spine", "children": [{"name": "Head"}]}]}]})");
    Prefab prefab = Resources::LoadPrefab("Prefabs/Body");
    ASSERT_TRUE(prefab) << log.Lines().back().text;
    // Both copies come from the same prefab and so name the same controller file; what follows
    // shows that playing is separate.
    GameObject* one = Instantiate(prefab.Get());
    GameObject* two = Instantiate(prefab.Get());
    auto* a = one->GetComponent<Animator>();
    auto* b = two->GetComponent<Animator>();
    ASSERT_TRUE(a && b);
    EXPECT_FLOAT_EQ(b->speed, 2.0f);
    // Only the first copy is told to change. The controller has no transitions, so a change seen
    // in the second could only have leaked over.
    a->Play("Happy");
    Frames(4);
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo().name, "Happy");
    EXPECT_EQ(b->GetCurrentAnimatorStateInfo().name, "Idle");
    // Four frames of 1/16 s are 0.25 s; at speed 2 that is 0.5 s of a state 1 s long, so 0.5.
    EXPECT_FLOAT_EQ(b->GetCurrentAnimatorStateInfo().normalizedTime, 0.5f);
    // Compares addresses, not names: both copies have a "Head", and each animator must find the
    // one below its own object.
    EXPECT_EQ(b->GetBoneTransform(HumanBodyBones::Head), &two->Find("Spine/Head")->GetTransform());
    EXPECT_EQ(a->GetBoneTransform(HumanBodyBones::Head), &one->Find("Spine/Head")->GetTransform());
}
