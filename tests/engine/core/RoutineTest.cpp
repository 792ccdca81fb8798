/*
 * Exercises coroutines and delayed calls owned by a behaviour: what each kind of wait follows, in
 * which order routines resume, and what ends them. StartRoutine runs a routine up to its first
 * wait before it returns; after that it moves on only as the world steps. The tests therefore
 * count whole frames of kFrame seconds and read the results from the host's log and counters.
 * Delayed calls made with Invoke are separate from routines and outlive a deactivation that ends
 * the routines.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>
#include <thread>

using namespace engine;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// Holds one small routine for each kind of wait. They all report through log and resumed, so a
// test that reuses the host clears the log between cases.
struct Host : Behaviour {
    std::vector<std::string> log;
    int resumed = 0;

    Routine WaitThenMark(float seconds) {
        co_await WaitForSeconds{seconds};
        log.push_back("done@" + std::to_string(Time::FrameCount()));
    }
    Routine Forever() {
        for (;;) {
            co_await NextFrame{};
            ++resumed;
        }
    }
    // The local flag's destructor writes through the pointer when the coroutine frame is
    // destroyed, which shows that stopping a routine unwinds it. The caller's bool must outlive
    // the routine.
    Routine Guarded(bool* destroyed) {
        struct Flag {
            bool* f;
            ~Flag() { *f = true; }
        } flag{destroyed};
        co_await WaitForSeconds{100.0f};
        log.push_back("never");
    }
    Routine Child() {
        log.push_back("child start");
        co_await WaitForSeconds{0.1f};
        log.push_back("child end");
    }
    Routine Parent() {
        co_await Child();
        log.push_back("parent after child");
    }
    // The condition captures the pointer, not the value, so a test can change the bool between
    // frames.
    Routine Until(const bool* flag) {
        co_await WaitUntil{[flag] { return *flag; }};
        log.push_back("until");
    }
    Routine RealTime(float seconds) {
        co_await WaitForSecondsRealtime{seconds};
        log.push_back("real");
    }
    Routine Throws() {
        co_await NextFrame{};
        throw std::runtime_error("boom");
    }
    void Mark() { log.push_back("mark@" + std::to_string(Time::FrameCount())); }
    void Tick() { ++resumed; }
};

// The world is constructed before SetUp creates the object in it; go and host are plain pointers
// to objects the world owns.
class RoutineTest : public ::testing::Test {
protected:
    void SetUp() override {
        go = GameObject::Create("host");
        host = go->AddComponent<Host>();
    }
    World world;
    GameObject* go = nullptr;
    Host* host = nullptr;
};

} // namespace

// A 0.5 s wait (30 frames at 60 fps of game time) under time scales 1 and 0.5,
// and paused entirely at 0.
TEST_F(RoutineTest, GameTimeWaitsFollowTheTimeScale) {
    struct Case {
        float scale;
        int frames; // frames of real time until it resumes
    };
    for (Case c : {Case{1.0f, 30}, Case{0.5f, 60}}) {
        host->log.clear();
        Time::SetTimeScale(c.scale);
        uint64_t start = Time::FrameCount();
        host->StartRoutine(host->WaitThenMark(0.5f));
        // Stops one frame short to catch an early resume. At scale 0.5 each frame adds 1/120 s of
        // game time, so 0.5 s takes 60 frames: 59 here and the last in the Step below.
        world.RunFor((c.frames - 1) * kFrame);
        EXPECT_TRUE(host->log.empty()) << c.scale;
        world.Step(kFrame);
        ASSERT_EQ(host->log.size(), 1u) << c.scale;
        EXPECT_EQ(host->log[0], "done@" + std::to_string(start + c.frames));
    }
    Time::SetTimeScale(0.0f);
    host->log.clear();
    host->StartRoutine(host->WaitThenMark(0.5f));
    host->StartRoutine(host->RealTime(0.5f));
    world.RunFor(2.0);
    EXPECT_EQ(host->log, std::vector<std::string>{"real"}); // only real-time waits go on
    Time::SetTimeScale(1.0f);
    // The paused wait has lost nothing and gained nothing, so it still needs its full 0.5 s once
    // time runs again.
    world.RunFor(0.5);
    EXPECT_EQ(host->log.size(), 2u);
}

TEST_F(RoutineTest, DelayedCallsFollowTheTimeScaleAndSurviveDeactivation) {
    for (float scale : {1.0f, 0.5f, 0.0f}) {
        host->log.clear();
        Time::SetTimeScale(scale);
        host->Invoke(&Host::Mark, 0.5f);
        EXPECT_TRUE(host->IsInvoking(&Host::Mark));
        go->SetActive(false); // delayed calls are not ended by deactivation
        // 29 frames are about 0.483 s, too short even at full speed. The 31 that follow make 60,
        // enough for 0.5 s of game time at scale 0.5 but never at 0.
        world.RunFor(29 * kFrame);
        EXPECT_TRUE(host->log.empty()) << scale;
        world.RunFor(31 * kFrame);
        EXPECT_EQ(host->log.size(), scale > 0.0f ? 1u : 0u) << scale;
        go->SetActive(true);
        // At scale 0 the call is still pending and would otherwise fire in a later case.
        host->CancelInvoke();
    }
    Time::SetTimeScale(1.0f);
}

TEST_F(RoutineTest, DelayedCallsCancelRepeatAndEndWithTheBehaviour) {
    host->Invoke(&Host::Mark, 0.1f);
    host->CancelInvoke(&Host::Mark);
    EXPECT_FALSE(host->IsInvoking(&Host::Mark));
    host->InvokeRepeating(&Host::Tick, 0.0f, 0.1f);
    // The extra half frame keeps rounding from deciding whether the call due at 0.5 s is included.
    world.RunFor(0.5 + kFrame / 2);
    EXPECT_EQ(host->resumed, 6); // at 0, 0.1, ... 0.5
    Ref<Host> ref(host);
    host->Invoke(&Host::Mark, 0.1f);
    // A repeating Tick and a pending Mark are both outstanding when the behaviour goes, and the
    // world then runs well past their due times.
    Destroy(host);
    world.RunFor(1.0);
    EXPECT_FALSE(ref);
}

TEST_F(RoutineTest, SeveralRoutinesResumeInTheSameFrameSeeOneTime) {
    std::vector<double> seen;
    struct Reader : Behaviour {
        std::vector<double>* out;
        Routine Read() {
            co_await WaitForSeconds{0.25f};
            out->push_back(Time::GameTime());
        }
    };
    auto* r = go->AddComponent<Reader>();
    r->out = &seen;
    for (int i = 0; i < 3; ++i)
        r->StartRoutine(r->Read());
    world.RunFor(0.5);
    ASSERT_EQ(seen.size(), 3u);
    // Exact comparison is meant: the readers must see one stored time for the frame, not clocks
    // read one after another.
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(seen[1], seen[2]);
}

TEST_F(RoutineTest, NextFrameWaitsAFullFrameEvenWhenStartedInUpdate) {
    host->StartRoutine(host->Forever());
    EXPECT_EQ(host->resumed, 0);
    world.Step(kFrame);
    EXPECT_EQ(host->resumed, 1);
    world.RunFor(9 * kFrame);
    EXPECT_EQ(host->resumed, 10);
}

TEST_F(RoutineTest, DeactivationAndDestructionEndRoutinesRunningTheirDestructors) {
    bool destroyedA = false, destroyedB = false;
    host->StartRoutine(host->Guarded(&destroyedA));
    host->SetEnabled(false); // disabling the behaviour alone does not end them
    EXPECT_FALSE(destroyedA);
    host->SetEnabled(true);
    go->SetActive(false);
    // The destructor has run inside SetActive, without waiting for a step.
    EXPECT_TRUE(destroyedA);
    EXPECT_EQ(world.Routines().Count(), 0u);

    go->SetActive(true);
    host->StartRoutine(host->Guarded(&destroyedB));
    Destroy(go);
    EXPECT_TRUE(destroyedB);
    world.RunFor(1.0);
    EXPECT_EQ(world.Routines().Count(), 0u);
}

// Every-frame routines stopping each other and themselves inside the pass:
// one listed later in the same pass, one already listed for the next frame,
// one that stops itself before it waits; none runs again, each frame's
// destructors run at once, and the others go on.
TEST_F(RoutineTest, FrameWaitsEndCleanlyWhenStoppedFromInsideThePass) {
    struct Stopper : Behaviour {
        std::vector<RoutineId> targets; // stopped in the first pass
        int ticks = 0;
        int* ended = nullptr;
        // On the first run, inside StartRoutine, targets is still empty. The exchange empties it
        // before stopping anything, so the list is used once.
        Routine Tick(bool stopTargets, bool stopSelf, RoutineId* self) {
            struct Count {
                int* n;
                ~Count() { ++*n; }
            } count{ended};
            for (;;) {
                ++ticks;
                if (stopTargets)
                    for (RoutineId id : std::exchange(targets, {}))
                        StopRoutine(id);
                if (stopSelf)
                    StopRoutine(*self);
                co_await NextFrame{};
            }
        }
    };
    int ended = 0;
    auto* s = go->AddComponent<Stopper>();
    s->ended = &ended;
    RoutineId earlier, stopper, later, self;
    earlier = s->StartRoutine(s->Tick(false, false, nullptr));
    stopper = s->StartRoutine(s->Tick(true, false, nullptr));
    later = s->StartRoutine(s->Tick(false, false, nullptr));
    RoutineId kept = s->StartRoutine(s->Tick(false, false, nullptr));
    EXPECT_EQ(s->ticks, 4);
    // The ids are set between frames, so the stopper acts on them in the next pass, after earlier
    // has run and before later's turn.
    s->targets = {later, earlier}; // later: still to come in the pass; earlier: listed again
    world.Step(kFrame);
    EXPECT_EQ(s->ticks, 4 + 3); // earlier, stopper, kept
    EXPECT_EQ(ended, 2);
    EXPECT_FALSE(s->IsRunning(earlier));
    EXPECT_FALSE(s->IsRunning(later));
    // The variable is assigned only when StartRoutine returns, after the first run has already
    // read it. The stop therefore takes hold in the second run, where the id is known.
    self = s->StartRoutine(s->Tick(false, true, &self)); // stops itself in its second run
    EXPECT_TRUE(s->IsRunning(self));
    world.Step(kFrame);
    EXPECT_EQ(ended, 3);
    EXPECT_FALSE(s->IsRunning(self));
    world.RunFor(5 * kFrame);
    // 7 runs so far, 1 from starting the self-stopper, 3 in the next step (stopper, kept and the
    // self-stopper), then 5 frames of the two that remain: 21.
    EXPECT_EQ(s->ticks, 7 + 1 + 3 + 5 * 2);
    EXPECT_TRUE(s->IsRunning(stopper) && s->IsRunning(kept));
    EXPECT_EQ(world.Routines().Count(), 2u);
    Destroy(go);
    // Two stopped by the stopper, one by itself, and the last two ended inside Destroy.
    EXPECT_EQ(ended, 5);
    world.Step(kFrame);
    EXPECT_EQ(world.Routines().Count(), 0u);
}

// A routine started by another inside the pass, and one that comes out of a
// timed wait, run again from the next frame, once a frame: the routines
// listed before keep their order and those that asked anew follow in the order
// they asked. One stopped while it waits never runs again.
TEST_F(RoutineTest, FrameWaitsAskedDuringThePassResumeNextFrameInOrder) {
    struct Spawner : Behaviour {
        std::vector<std::string> log;
        bool spawn = false;
        Routine Tick(std::string name) {
            for (;;) {
                log.push_back(name);
                // The exchange resets spawn before the new routine starts; that routine runs at
                // once and would otherwise see it set and spawn again.
                if (std::exchange(spawn, false))
                    StartRoutine(Tick(name + "+"));
                co_await NextFrame{};
            }
        }
        Routine AfterWait(std::string name) {
            // One and a half frames fall between two steps, so the wait clearly ends in the second
            // one.
            co_await WaitForSeconds{float(1.5 * kFrame)};
            for (;;) {
                log.push_back(name);
                co_await NextFrame{};
            }
        }
    };
    auto* s = go->AddComponent<Spawner>();
    s->StartRoutine(s->Tick("a"));
    RoutineId timed = s->StartRoutine(s->AfterWait("t"));
    s->StartRoutine(s->Tick("b"));
    world.Step(kFrame);
    s->spawn = true;
    world.Step(kFrame); // a starts a+, which runs at once; t comes out of its wait
    EXPECT_EQ(s->log, (std::vector<std::string>{"a", "b", "a", "b", "a", "a+", "b", "t"}));
    s->log.clear();
    world.Step(kFrame);
    // Though t was started before b, it asked for its next frame only after its timed wait, so it
    // now comes behind b and a+.
    EXPECT_EQ(s->log, (std::vector<std::string>{"a", "b", "a+", "t"}));
    s->log.clear();
    s->StopRoutine(timed);
    world.RunFor(2 * kFrame);
    EXPECT_EQ(s->log, (std::vector<std::string>{"a", "b", "a+", "a", "b", "a+"}));
    EXPECT_EQ(world.Routines().Count(), 3u);
}

// A wait of no time is a frame; a physics-step wait resumes once per step.
TEST_F(RoutineTest, ZeroWaitsAreOneFrameAndStepWaitsFollowThePhysicsSteps) {
    // Zero alternates both kinds of timed wait, so each must cost a frame for the count to match
    // the frames run.
    struct Waiter : Behaviour {
        int frames = 0, steps = 0;
        Routine Zero() {
            for (;;) {
                co_await WaitForSeconds{0.0f};
                ++frames;
                co_await WaitForSecondsRealtime{0.0f};
                ++frames;
            }
        }
        Routine Steps() {
            for (;;) {
                co_await NextFixedStep{};
                ++steps;
            }
        }
    };
    auto* w = go->AddComponent<Waiter>();
    w->StartRoutine(w->Zero());
    w->StartRoutine(w->Steps());
    // Half a frame less than a second still runs 60 frames and keeps rounding from adding another.
    // One second holds 50 physics steps of 0.02 s.
    world.RunFor(1.0 - kFrame / 2);
    EXPECT_EQ(w->frames, 60);
    EXPECT_EQ(w->steps, 50);
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectIsRefused) {
    go->SetActive(false);
    // The returned id tests false, and the refused routine is not counted.
    EXPECT_FALSE(host->StartRoutine(host->Forever()));
    EXPECT_EQ(world.Routines().Count(), 0u);
}

TEST_F(RoutineTest, StopOneStopAllAndWaitForAnother) {
    RoutineId a = host->StartRoutine(host->Forever());
    RoutineId b = host->StartRoutine(host->WaitThenMark(10.0f));
    EXPECT_TRUE(host->IsRunning(a));
    host->StopRoutine(a);
    EXPECT_FALSE(host->IsRunning(a));
    EXPECT_TRUE(host->IsRunning(b));
    host->StopAllRoutines();
    EXPECT_FALSE(host->IsRunning(b));

    // The child's first part runs within this call, because awaiting it starts it at once.
    host->StartRoutine(host->Parent());
    EXPECT_EQ(host->log, std::vector<std::string>{"child start"});
    // When the child ends, the parent goes on in time for the same check, without a wait of its
    // own.
    world.RunFor(0.1 + kFrame / 2);
    EXPECT_EQ(host->log, (std::vector<std::string>{"child start", "child end", "parent after child"}));
}

TEST_F(RoutineTest, ConditionsAndFailures) {
    bool flag = false;
    host->StartRoutine(host->Until(&flag));
    world.RunFor(0.5);
    EXPECT_TRUE(host->log.empty());
    flag = true;
    world.Step(kFrame);
    EXPECT_EQ(host->log, std::vector<std::string>{"until"});

    // Nothing is thrown yet: the routine first waits a frame, so the exception comes out during
    // the step.
    host->StartRoutine(host->Throws());
    world.Step(kFrame); // logged, the routine ends, the frame goes on
    EXPECT_EQ(world.Routines().Count(), 0u);
}

TEST_F(RoutineTest, PostedWorkRunsAtTheStartOfTheNextFrame) {
    int ran = 0;
    // Joining guarantees that the work is queued before the check; the counter then changes only
    // when the world steps on this thread.
    std::thread([&] { world.Post([&] { ++ran; }); }).join();
    EXPECT_EQ(ran, 0);
    world.Step(kFrame);
    EXPECT_EQ(ran, 1);
}
