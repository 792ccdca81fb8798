#include "AnimationFixture.h"

#include "engine/animation/Sequence.h"
#include "engine/animation/SequenceDirector.h"
#include "engine/animation/SequenceTypes.h"
#include "engine/serialize/Instantiate.h"

using namespace animtest;
using Strings = std::vector<std::string>;

namespace {

// Two seconds: a title shown from 0.5 to 1.5 s, a hero who waves at once and
// runs from 1 s, and cues at the start, the middle and the very end.
constexpr const char* kSequence = R"({"type": "Sequence", "duration": 2, "tracks": [
  {"name": "Title", "kind": "Activation", "clips": [{"start": 0.5, "duration": 1}]},
  {"name": "Hero", "kind": "Animation",
   "clips": [{"start": 0, "duration": 1, "state": "Wave"}, {"start": 1, "duration": 1, "state": "Run"}]},
  {"name": "Cues", "kind": "Signal",
   "signals": [{"time": 0, "name": "Begin"}, {"time": 1, "name": "Mid"}, {"time": 2, "name": "End"}]}]})";

constexpr const char* kMoves = R"({"type": "AnimatorController", "defaultState": "Idle",
  "states": [{"name": "Idle", "length": 1, "loop": true}, {"name": "Wave", "length": 1},
             {"name": "Run", "length": 0.5, "loop": true}]})";

// The director's object, with the title and the hero (whose animator sits on
// a child) inside; every signal says its name on the root's probe.
constexpr const char* kCutScene = R"({"objects": [{"name": "Cut",
  "components": [
    {"type": "EventProbe"},
    {"type": "SequenceDirector", "sequence": "Sequences/Test",
     "bindings": [{"track": "Title", "target": "Cut/Title"}, {"track": "Hero", "target": "Cut/Hero"}],
     "reactions": [
       {"signal": "Begin", "reaction": [{"target": "Cut", "component": "EventProbe", "method": "Say", "argument": "begin"}]},
       {"signal": "Mid", "reaction": [{"target": "Cut", "component": "EventProbe", "method": "Say", "argument": "mid"}]},
       {"signal": "End", "reaction": [{"target": "Cut", "component": "EventProbe", "method": "Say", "argument": "end"}]}],
     "stopped": [{"target": "Cut", "component": "EventProbe", "method": "Hit"}]}],
  "children": [
    {"name": "Title"},
    {"name": "Hero", "children": [{"name": "Body", "components": [{"type": "Animator", "controller": "Animators/Moves"}]}]}]}]})";

class SequenceDirectorTest : public AnimationFixture {
protected:
    static void SetUpTestSuite() {
        AnimationFixture::SetUpTestSuite();
        RegisterSequenceTypes();
    }

    // The cut-scene made live; it plays at once.
    SequenceDirector* CutScene() {
        Write("Sequences/Test", kSequence);
        Write("Animators/Moves", kMoves);
        Write("Prefabs/Cut", kCutScene);
        Prefab prefab = Resources::LoadPrefab("Prefabs/Cut");
        EXPECT_TRUE(prefab);
        GameObject* live = prefab ? Instantiate(prefab.Get()) : nullptr;
        return live ? live->GetComponent<SequenceDirector>() : nullptr;
    }
    static GameObject* Child(SequenceDirector* d, const char* path) { return d->GetGameObject()->Find(path); }
    static std::string HeroState(SequenceDirector* d) {
        return Child(d, "Hero/Body")->GetComponent<Animator>()->GetCurrentAnimatorStateInfo().name;
    }
};

} // namespace

TEST_F(SequenceDirectorTest, TracksShowObjectsPlayStatesAndFireSignalsUntilTheEnd) {
    SequenceDirector* d = CutScene();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->IsPlaying());
    EXPECT_FLOAT_EQ(d->Duration(), 2.0f);
    ASSERT_EQ(d->GetSequence()->Outputs().size(), 3u);
    EXPECT_EQ(d->GetBinding(0), Child(d, "Title"));
    EXPECT_EQ(d->GetBinding(2), nullptr);
    GameObject* title = Child(d, "Title");

    Frames(1); // the first pass includes time 0
    EXPECT_EQ(Calls(), (Strings{"Say begin"}));
    EXPECT_FALSE(title->ActiveSelf());
    EXPECT_EQ(HeroState(d), "Wave");
    EXPECT_FLOAT_EQ(d->Time(), 0.0625f);

    Frames(7); // 0.5 s
    EXPECT_TRUE(title->ActiveSelf());
    Frames(8); // 1 s
    EXPECT_EQ(Calls(), (Strings{"Say begin", "Say mid"}));
    EXPECT_EQ(HeroState(d), "Run");
    EXPECT_TRUE(title->ActiveSelf());
    Frames(8); // 1.5 s: the clip has ended
    EXPECT_FALSE(title->ActiveSelf());

    Frames(7);
    EXPECT_TRUE(d->IsPlaying());
    Frames(1); // 2 s: the signal at the very end, then the end
    EXPECT_EQ(Calls(), (Strings{"Say begin", "Say mid", "Say end", "Hit"}));
    EXPECT_FALSE(d->IsPlaying());
    EXPECT_FLOAT_EQ(d->Time(), 2.0f);

    Frames(16); // the time holds at the end; nothing fires again
    EXPECT_FLOAT_EQ(d->Time(), 2.0f);
    EXPECT_EQ(Calls().size(), 4u);

    // Play after the end starts over.
    Calls().clear();
    d->Play();
    Frames(1);
    EXPECT_EQ(Calls(), (Strings{"Say begin"}));
    EXPECT_EQ(HeroState(d), "Wave");
}

TEST_F(SequenceDirectorTest, PauseHoldsStopResetsAndNothingFiresTwicePerPlay) {
    SequenceDirector* d = CutScene();
    ASSERT_NE(d, nullptr);
    Frames(4);
    d->Pause();
    EXPECT_FALSE(d->IsPlaying());
    Frames(16);
    EXPECT_FLOAT_EQ(d->Time(), 0.25f);
    d->Play(); // goes on: the cue at 0 is not sent again
    Frames(12);
    EXPECT_EQ(Calls(), (Strings{"Say begin", "Say mid"}));

    d->Stop(); // while playing: `stopped` too
    EXPECT_EQ(Calls().back(), "Hit");
    EXPECT_FALSE(d->IsPlaying());
    EXPECT_FLOAT_EQ(d->Time(), 0.0f);
    Frames(4);
    EXPECT_FLOAT_EQ(d->Time(), 0.0f);
    d->Stop(); // already stopped: no second `stopped`
    EXPECT_EQ(Calls().size(), 3u);

    // A jump counts the cues before it as passed and starts at its time.
    d->SetTime(1.0f);
    d->Play();
    Frames(1);
    EXPECT_EQ(Calls(), (Strings{"Say begin", "Say mid", "Hit", "Say mid"}));
    EXPECT_EQ(HeroState(d), "Run");
}

TEST_F(SequenceDirectorTest, SkipEndsAtOnceAsAFullPlayEnds) {
    // Played to the end, for the state a skip must leave.
    SequenceDirector* full = CutScene();
    ASSERT_NE(full, nullptr);
    Frames(40);
    const Strings played = Calls();
    const std::string heroPlayed = HeroState(full);
    const bool titlePlayed = Child(full, "Title")->ActiveSelf();
    Calls().clear();

    SequenceDirector* d = CutScene();
    ASSERT_NE(d, nullptr);
    Frames(4); // 0.25 s: "Begin" passed, the title still to come
    d->Skip();
    // The cues still to come, in order, and `stopped`: the same calls as a full play.
    EXPECT_EQ(Calls(), played);
    EXPECT_FALSE(d->IsPlaying());
    EXPECT_FALSE(d->IsPaused());
    EXPECT_FLOAT_EQ(d->Time(), d->Duration());
    EXPECT_EQ(HeroState(d), heroPlayed);
    EXPECT_EQ(Child(d, "Title")->ActiveSelf(), titlePlayed);
    Frames(8);
    EXPECT_EQ(Calls(), played); // nothing fires again
    d->Skip();                  // ended: nothing
    EXPECT_EQ(Calls(), played);

    // Skipped while paused, it ends as well; a stopped one has nothing to skip.
    Calls().clear();
    d->Play();
    Frames(20);
    d->Pause();
    d->Skip();
    EXPECT_EQ(Calls(), (Strings{"Say begin", "Say mid", "Say end", "Hit"}));
    EXPECT_FALSE(d->IsPaused());
    d->Stop();
    Calls().clear();
    d->Skip();
    EXPECT_TRUE(Calls().empty());
    EXPECT_FLOAT_EQ(d->Time(), 0.0f);
}

TEST_F(SequenceDirectorTest, RunTimeBindingsReplaceContentOnesAndGoneTargetsAreSkipped) {
    SequenceDirector* d = CutScene();
    ASSERT_NE(d, nullptr);
    GameObject* title = Child(d, "Title");
    GameObject* other = GameObject::Create("OtherTitle");
    d->SetBinding(0, other);
    EXPECT_EQ(d->GetBinding(0), other);
    d->SetBinding(7, other); // no such track: logged, nothing else
    EXPECT_TRUE(log.ContainsError("SetBinding: no track 7"));

    Frames(1);
    EXPECT_FALSE(other->ActiveSelf());
    EXPECT_TRUE(title->ActiveSelf()); // no longer bound: left as it was
    Frames(8);
    EXPECT_TRUE(other->ActiveSelf());

    // The hero goes away mid-play; its track is skipped, the rest goes on.
    Destroy(Child(d, "Hero"));
    Destroy(other);
    Frames(24);
    EXPECT_EQ(d->GetBinding(1), nullptr);
    EXPECT_EQ(Calls(), (Strings{"Say begin", "Say mid", "Say end", "Hit"}));
    EXPECT_FALSE(d->IsPlaying());
}

TEST_F(SequenceDirectorTest, PlayOnAwakeStartsWhenTheObjectBecomesActive) {
    Write("Sequences/Test", kSequence);
    GameObject* go = GameObject::Create("Later");
    go->SetActive(false);
    auto* d = go->AddComponent<SequenceDirector>();
    d->sequence = {"Sequences/Test", std::static_pointer_cast<Sequence>(
                                         Resources::LoadData("Sequences/Test", typeid(Sequence)))};
    ASSERT_TRUE(d->sequence);
    Frames(4);
    EXPECT_FALSE(d->IsPlaying());
    EXPECT_FLOAT_EQ(d->Time(), 0.0f);
    go->SetActive(true);
    EXPECT_TRUE(d->IsPlaying());
    Frames(4);
    EXPECT_FLOAT_EQ(d->Time(), 0.25f);

    // Without a sequence, Play is an error and nothing runs.
    GameObject* empty = GameObject::Create("Empty");
    auto* none = empty->AddComponent<SequenceDirector>();
    EXPECT_FALSE(none->IsPlaying());
    EXPECT_TRUE(log.ContainsError("SequenceDirector: on 'Empty', Play without a sequence"));
    Frames(1);
}

TEST_F(SequenceDirectorTest, BrokenSequencesFailToLoadNamingThePlace) {
    struct Case {
        const char* json;
        const char* error;
    };
    const Case cases[] = {
        {R"({"type": "Sequence", "duration": 1, "tracks": [{"name": "A", "kind": "Sound"}]})",
         "tracks[0].kind: unknown enumeration value 'Sound'"},
        {R"({"type": "Sequence", "duration": 1, "tracks": [{"name": "A", "kind": 7}]})",
         "tracks[0].kind: unknown enumeration value 7"},
        {R"({"type": "Sequence", "duration": -1, "tracks": []})", "duration: must be 0 or more seconds"},
        {R"({"type": "Sequence", "duration": 1, "tracks": [{"kind": "Activation", "clips": [{"start": 0.5, "duration": 1}]}]})",
         "tracks[0].clips[0]: ends at 1.5 s, after the sequence's 1 s"},
        {R"({"type": "Sequence", "duration": 1, "tracks": [{"kind": "Activation", "clips": [{"start": -0.5, "duration": 1}]}]})",
         "tracks[0].clips[0]: start and duration must not be negative"},
        {R"({"type": "Sequence", "tracks": [{"kind": "Animation", "clips": [{"start": 0, "duration": 0}]}], "duration": 1})",
         "tracks[0].clips[0].state: an animation clip needs a state"},
        {R"({"type": "Sequence", "duration": 1, "tracks": [{"kind": "Signal", "signals": [{"time": 2, "name": "X"}]}]})",
         "tracks[0].signals[0].time: must be within 0 to 1 s"},
        {R"({"type": "Sequence", "duration": 1, "tracks": [{"kind": "Signal", "clips": [{"start": 0, "duration": 1}]}]})",
         "tracks[0].clips: a Signal track has signals, not clips"},
    };
    int n = 0;
    for (const Case& c : cases) {
        std::string path = "Sequences/Bad" + std::to_string(n++);
        Write(path, c.json);
        EXPECT_EQ(Resources::LoadData(path, typeid(Sequence)), nullptr) << c.json;
        EXPECT_TRUE(log.ContainsError(path + ": " + c.error)) << c.error;
        std::string error;
        EXPECT_FALSE(Resources::Check(path, error));
    }
}
