/*
 * Common ground for the animation tests: a scratch content folder, a world, a captured log, and
 * probes that write what the animator calls into one shared list. A test writes controller JSON,
 * loads it, puts it on an object with an Animator and steps the world, then compares the list or
 * the log with what it expects. The list outlives a single test, so SetUp empties it first.
 */
#pragma once

#include "engine/animation/AnimationTypes.h"
#include "engine/animation/Animator.h"
#include "engine/animation/CarryLayerWeight.h"
#include "engine/animation/GroundSpeedParameter.h"
#include "engine/animation/StateBehaviourTypes.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/serialize/Reflect.h"
#include "engine/serialize/Resources.h"
#include "support/ScratchFolder.h"

#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace animtest {

using namespace engine;

// Calls made by animation events and state behaviours, in order.
inline std::vector<std::string>& Calls() {
    // As a local static of an inline function this is one list for the whole test program, even
    // when several source files include the header.
    static std::vector<std::string> calls;
    return calls;
}

// Receives animation events by name.
struct EventProbe : Behaviour {
    void Hit() { Calls().push_back("Hit"); }
    void Count(int n) { Calls().push_back(fmt::format("Count {}", n)); }
    void Scale(float f) { Calls().push_back(fmt::format("Scale {}", f)); }
    void Say(std::string s) { Calls().push_back("Say " + s); }
    void Flag(bool b) { Calls().push_back(b ? "Flag on" : "Flag off"); }
    // Called from an event, this changes the state of the animator on the same object. The
    // animator is looked up at the call, so it may be added after the probe, but it must exist by
    // then.
    void PlayState(std::string state) { GetComponent<Animator>()->Play(state); }
    // The strings are the names that an event's "method" uses in the JSON.
    static void Reflect(TypeBuilder<EventProbe>& t) {
        t.Method("Hit", &EventProbe::Hit)
            .Method("Count", &EventProbe::Count)
            .Method("Scale", &EventProbe::Scale)
            .Method("Say", &EventProbe::Say)
            .Method("Flag", &EventProbe::Flag)
            .Method("PlayState", &EventProbe::PlayState);
    }
};

// Records its calls as "<object>:<tag>.<call>@<normalized time>"; counts its
// own updates, so a behaviour shared between animators would show.
struct TraceBehaviour : StateMachineBehaviour {
    std::string tag;
    int updates = 0;
    void Record(Animator& a, const char* what, const AnimatorStateInfo& s) {
        Calls().push_back(fmt::format("{}:{}.{}@{}", a.GetGameObject()->name, tag, what, s.normalizedTime));
    }
    void OnStateEnter(Animator& a, const AnimatorStateInfo& s) override { Record(a, "Enter", s); }
    void OnStateUpdate(Animator& a, const AnimatorStateInfo& s) override {
        // Counted before it is printed, so an instance's first update reads "Update#1".
        Record(a, ("Update#" + std::to_string(++updates)).c_str(), s);
    }
    void OnStateExit(Animator& a, const AnimatorStateInfo& s) override { Record(a, "Exit", s); }
    static void Reflect(TypeBuilder<TraceBehaviour>& t) { t.Field("tag", &TraceBehaviour::tag); }
};

// A world with a content folder of its own; frames of 1/16 s keep times exact.
class AnimationFixture : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 16.0;

    // Googletest runs this once per test suite, so the registrations repeat for each suite built
    // on the fixture.
    static void SetUpTestSuite() {
        RegisterAnimationTypes();
        RegisterComponent<EventProbe, Behaviour>("EventProbe");
        RegisterStateBehaviour<TraceBehaviour>("TraceBehaviour");
    }
    void SetUp() override {
        Calls().clear();
        Resources::SetContentRoot(content.Path());
    }
    void Write(const std::string& path, const std::string& text) { content.WriteJson(path, text); }
    // A controller from the text of its file.
    AssetRef<AnimatorController> Controller(const std::string& json,
                                            const std::string& path = "Controllers/Test") {
        Write(path, json);
        // After a failed load the reference still carries its path, but its pointer is null.
        return {path, std::static_pointer_cast<AnimatorController>(
                          Resources::LoadData(path, typeid(AnimatorController)))};
    }
    // An object with an animator playing the controller and an event probe.
    Animator* Animated(const std::string& name, const AssetRef<AnimatorController>& controller) {
        GameObject* go = GameObject::Create(name);
        go->AddComponent<EventProbe>();
        auto* animator = go->AddComponent<Animator>();
        animator->SetController(controller);
        return animator;
    }
    // The calls recorded for one object ("A:...").
    static std::vector<std::string> CallsOf(const std::string& object) {
        // The colon belongs to the prefix: "A" must not pick up calls of "AB". Calls recorded by
        // EventProbe carry no object name and are left out.
        std::vector<std::string> out;
        for (const std::string& c : Calls())
            if (c.starts_with(object + ":"))
                out.push_back(c);
        return out;
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i)
            world.Step(kFrame);
    }

    // Members are destroyed in reverse order, so the log and the world go before the folder does.
    testing_support::ScratchFolder content{"schoolday-anim"};
    World world;
    LogCapture log;
};

} // namespace animtest
