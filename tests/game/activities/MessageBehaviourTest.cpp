/*
 * Runs an animator whose states carry message behaviours and checks what reaches a probe component
 * and what is logged. SetUp writes the controller as JSON into a scratch folder, loads it back
 * through Resources and puts it on an Animator beside the probe. The tests then set triggers to
 * change state and step the world by sixteenths of a second. The probe turns each call into a line
 * of text in one static list, so a test can compare names, arguments and order at once. That list
 * outlives a test, so SetUp must empty it first.
 */
#include "game/activities/MessageBehaviour.h"
#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/serialize/Reflect.h"
#include "engine/serialize/Resources.h"
#include "game/GameTypes.h"
#include "support/ScratchFolder.h"

#include <algorithm>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace engine;
using Strings = std::vector<std::string>;

namespace {

std::vector<std::string>& Received() {
    static std::vector<std::string> received;
    return received;
}

// Takes the messages by name.
struct MessageProbe : Behaviour {
    void Ping() { Received().push_back("Ping"); }
    void Count(int n) { Received().push_back(fmt::format("Count {}", n)); }
    // The default format writes the shortest exact form, so 1.5 arrives as "Scale 1.5" and 0.25 as
    // "Scale 0.25".
    void Scale(float f) { Received().push_back(fmt::format("Scale {}", f)); }
    void Say(std::string s) { Received().push_back("Say " + s); }
    void Flag(bool b) { Received().push_back(b ? "Flag on" : "Flag off"); }
    // The controller's "message" strings are looked up against these names, so a name changed here
    // must change in the JSON too.
    static void Reflect(TypeBuilder<MessageProbe>& t) {
        t.Method("Ping", &MessageProbe::Ping)
            .Method("Count", &MessageProbe::Count)
            .Method("Scale", &MessageProbe::Scale)
            .Method("Say", &MessageProbe::Say)
            .Method("Flag", &MessageProbe::Flag);
    }
};

// "Talk" loops each second: it greets on entry (one empty entry among them),
// flags at its start and scales halfway through each entry, and says goodbye
// when left. "Long" loops and waits for 1.5 on the raw time and on the time
// within the loop; "Loud" logs its deliveries; "Soft" is blended into.
constexpr const char* kController = R"({"type": "AnimatorController", "defaultState": "Talk",
  "parameters": [{"name": "ToLong", "type": "Trigger"}, {"name": "ToTalk", "type": "Trigger"},
                 {"name": "ToLoud", "type": "Trigger"}, {"name": "ToSoft", "type": "Trigger"}],
  "states": [
    {"name": "Talk", "length": 1, "loop": true, "behaviours": [{"type": "MessageBehaviour",
      "onEnter": true, "onExit": true, "onTime": true,
      "onEnterMessage": [{"message": "Ping"}, {"message": ""}, {"message": "Count", "typeM": "Int", "intValue": 3}],
      "onExitMessage": [{"message": ""}, {"message": "Say", "typeM": "String", "stringValue": "bye"}],
      "onTimeMessage": [{"message": "Flag", "typeM": "Bool", "boolValue": true, "time": 0},
                        {"message": "Scale", "typeM": "Float", "floatValue": 1.5, "time": 0.5}]}]},
    {"name": "Long", "length": 1, "loop": true, "behaviours": [
      {"type": "MessageBehaviour", "onTime": true, "NormalizeTime": false,
       "onTimeMessage": [{"message": "Say", "typeM": "String", "stringValue": "raw", "time": 1.5}]},
      {"type": "MessageBehaviour", "onTime": true,
       "onTimeMessage": [{"message": "Say", "typeM": "String", "stringValue": "looped", "time": 1.5}]}]},
    {"name": "Loud", "length": 1, "behaviours": [{"type": "MessageBehaviour", "onEnter": true, "debug": true,
      "onEnterMessage": [{"message": "Ping"}, {"message": "Scale", "typeM": "Float", "floatValue": 0.25}]}]},
    {"name": "Soft", "length": 1, "loop": true, "behaviours": [{"type": "MessageBehaviour", "onTime": true,
      "onTimeMessage": [{"message": "Ping", "time": 0}]}]}],
  "transitions": [
    {"from": "Any State", "to": "Long", "conditions": [{"parameter": "ToLong", "mode": "If"}]},
    {"from": "Any State", "to": "Talk", "conditions": [{"parameter": "ToTalk", "mode": "If"}]},
    {"from": "Any State", "to": "Loud", "conditions": [{"parameter": "ToLoud", "mode": "If"}]},
    {"from": "Any State", "to": "Soft", "duration": 0.25, "conditions": [{"parameter": "ToSoft", "mode": "If"}]}]})";

// Frames of 1/16 s keep the times exact.
class MessageBehaviourTest : public ::testing::Test {
protected:
    // Eight frames make exactly 0.5 s and twenty-four make 1.5 s, the two times the controller's
    // items wait for.
    static constexpr double kFrame = 1.0 / 16.0;

    // Runs once before the first SetUp, which needs the types known when it loads the controller
    // and adds the probe.
    static void SetUpTestSuite() {
        game::RegisterGameTypes();
        RegisterComponent<MessageProbe, Behaviour>("MessageProbe");
    }
    void SetUp() override {
        Received().clear();
        Resources::SetContentRoot(content.Path());
        content.WriteJson("Animators/Talker", kController);
        GameObject* go = GameObject::Create("Talker");
        go->AddComponent<MessageProbe>();
        animator = go->AddComponent<Animator>();
        // The cast is unchecked, so the type asked of LoadData has to be the type cast to.
        animator->SetController(AssetRef<AnimatorController>{
            "Animators/Talker", std::static_pointer_cast<AnimatorController>(
                                    Resources::LoadData("Animators/Talker", typeid(AnimatorController)))});
        ASSERT_NE(animator->GetController(), nullptr);
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i)
            world.Step(kFrame);
    }
    // Keeps the order of logging, which lets a test compare the whole sequence.
    std::vector<std::string> InfoLines() const {
        std::vector<std::string> out;
        for (const LogLine& l : log.Lines())
            if (l.level == LogLevel::Info)
                out.push_back(l.text);
        return out;
    }
    // Counts lines equal to the text, not lines that contain it.
    int Lines(const std::string& text) const {
        auto lines = InfoLines();
        return int(std::count(lines.begin(), lines.end(), text));
    }

    // Members are destroyed in reverse order, so the world goes before the folder its content came
    // from.
    testing_support::ScratchFolder content{"schoolday-messages"};
    World world;
    LogCapture log;
    Animator* animator = nullptr;
};

} // namespace

TEST_F(MessageBehaviourTest, EntryLogsTheSwitchesArmsTimedItemsAndSendsTheEnterList) {
    Frames(1);
    // Enter, then the timed item at 0 in the same first frame.
    EXPECT_EQ(Received(), (Strings{"Ping", "Count 3", "Flag on"}));
    // The switches come first, then the armed timed items, then each enter item followed by its
    // type. The last three lines are the first frame's time check: Flag is due at 0 and sends a
    // Bool, while Scale is checked and goes on waiting.
    EXPECT_EQ(InfoLines(), (Strings{"True True True", "onEnterM.Active: Flag", "onEnterM.Active: Scale",
                                    "onEnterM.Active: Ping", "TypeMessage: Void", "onEnterM.Active: Count",
                                    "TypeMessage: Int", "NormalizeTime: True", "TypeMessage: Bool",
                                    "NormalizeTime: True"}));
    // The empty enter item leaves no line of its own.
    EXPECT_EQ(Lines("onEnterM.Active: "), 0);
}

TEST_F(MessageBehaviourTest, TimedItemsGoOncePerEntryThroughLoopsAndExitSendsTheExitList) {
    Frames(7);
    EXPECT_EQ(Received(), (Strings{"Ping", "Count 3", "Flag on"}));
    Frames(1); // 0.5 s
    EXPECT_EQ(Received().back(), "Scale 1.5");
    // Now 48 frames, or 3 s: the time within the loop has passed 0.5 twice more, and the list
    // still holds Ping, Count, Flag and Scale.
    Frames(40); // three loops more: nothing again
    EXPECT_EQ(Received().size(), 4u);

    animator->SetTrigger("ToLong");
    Frames(1);
    EXPECT_EQ(Received().back(), "Say bye");
    // Long's own String messages wait for 1.5, so the one line so far belongs to Talk's goodbye.
    EXPECT_EQ(Lines("TypeMessage: String"), 1);

    // Entering again arms the timed items again.
    Received().clear();
    // Long has no exit list, so what arrives now comes from Talk's entry alone.
    animator->SetTrigger("ToTalk");
    Frames(1);
    EXPECT_EQ(Received(), (Strings{"Ping", "Count 3", "Flag on"}));
}

TEST_F(MessageBehaviourTest, RawTimeReachesALaterLoopAndTheTimeWithinTheLoopNeverDoes) {
    animator->SetTrigger("ToLong");
    Frames(1);
    Received().clear();
    Frames(23); // 1.4375 s into Long
    EXPECT_TRUE(Received().empty());
    Frames(1); // 1.5 s: the second loop
    EXPECT_EQ(Received(), (Strings{"Say raw"}));
    // The raw item is checked frame after frame while it waits, about 24 times here, so the bound
    // leaves some slack.
    EXPECT_GT(Lines("NormalizeTime: False"), 20);
    // Four more loops: the raw item has gone already, and a time that wraps at 1 cannot reach 1.5.
    Frames(64);
    EXPECT_EQ(Received(), (Strings{"Say raw"}));
}

TEST_F(MessageBehaviourTest, DebugLogsEachDeliveryWithTheGameTime) {
    // Seven frames plus the one that enters Loud make 8/16, hence the T:0.500 in the lines below.
    Frames(7);
    animator->SetTrigger("ToLoud");
    Frames(1); // entered at 0.5 s of game time
    EXPECT_EQ(Lines("<b>[Send Msg: Ping->] [Void]</b> T:0.500"), 1);
    EXPECT_EQ(Lines("<b>[Send Msg: Scale->] [Float]</b> T:0.500"), 1);
    EXPECT_EQ(Lines("True False False"), 1);
    EXPECT_EQ(Received().back(), "Scale 0.25");
}

TEST_F(MessageBehaviourTest, NothingTimedIsSentWhileATransitionLeadsIntoTheState) {
    animator->SetTrigger("ToSoft");
    Frames(1);
    ASSERT_TRUE(animator->IsInTransition());
    Received().clear();
    // Soft's item is due at 0, so it would go in these frames if the blend did not hold it back.
    // Talk is still below 0.5 s, so its Scale cannot arrive either.
    Frames(3); // 0.25 s of blend
    EXPECT_TRUE(Received().empty());
    EXPECT_TRUE(animator->IsInTransition());
    Frames(1); // the blend ends: Talk is left and Soft is the current state
    EXPECT_FALSE(animator->IsInTransition());
    // The order matters: the state being left says goodbye before the new state's timed item goes.
    EXPECT_EQ(Received(), (Strings{"Say bye", "Ping"}));
}
