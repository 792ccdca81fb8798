#include "app/Autoplay.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/thirdperson/ThirdPersonController.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

using app::Autoplay;
using testing_support::ScratchFolder;

namespace {

class AutoplayTest : public ::testing::Test {
protected:
    std::optional<Autoplay> Load(const std::string& script) {
        scratch.Write("script.txt", script);
        error.clear();
        return Autoplay::Load(scratch.Path() / "script.txt", error);
    }

    // Ticks the script and steps the world until the script ends; the frames it took.
    int Play(Autoplay& play, double dt, int limit) {
        for (int frame = 0; frame < limit; ++frame) {
            if (play.Tick(world) != Autoplay::Status::Running)
                return frame;
            world.Step(dt);
        }
        return limit;
    }

    ScratchFolder scratch{"autoplay"};
    std::string error;
    engine::World world;
};

TEST_F(AutoplayTest, ABadLineIsRefusedWithItsNumber) {
    struct Case {
        const char* script;
        const char* error;
    };
    const Case cases[] = {
        {"wait 1\njump\n", "script.txt:2: unknown step 'jump'"},
        {"walk-to Door\n", "script.txt:1: walk-to NAME TIMEOUT (0 to 3600 s)"},
        {"# comment\nwait-log\n", "script.txt:2: wait-log TEXT TIMEOUT (0 to 3600 s)"},
        {"pad-stick left 2 0 1\n", "script.txt:1: pad-stick left|right X Y SECONDS (-1 to 1, 0 to 3600 s)"},
        {"wait inf\n", "script.txt:1: wait SECONDS (0 to 3600)"},
        {"repeat-until Won\nend\n", "script.txt:1: repeat-until NAME TIMEOUT (0 to 3600 s)"},
        {"repeat-until Won 9\nrepeat-until Lost 9\nend\nend\n",
         "script.txt:2: repeat-until inside the block of line 1"},
        {"wait 1\nend\n", "script.txt:2: end without a repeat-until"},
        {"repeat-until Won 9\nwait 1\nend now\n", "script.txt:3: end takes no argument"},
        {"wait 1\nrepeat-until Won 9\nwait 1\n", "script.txt:2: repeat-until without an end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_FALSE(Load(c.script));
        EXPECT_TRUE(error.ends_with(c.error)) << error;
    }
    EXPECT_TRUE(Load("wait 0.5\npad-stick right -1 0.5 2\nwalk-to Exit Door 10\nquit\n")) << error;
}

// A walk that cannot reach its target gives up after its timeout of real
// time, also while the game is paused and its own clock stands still.
TEST_F(AutoplayTest, WalkToTimesOutInRealSecondsWhileTheGameIsPaused) {
    engine::GameObject* player = engine::GameObject::Create("Player");
    player->AddComponent<engine::ThirdPersonController>();
    engine::GameObject::Create("Far")->GetTransform().SetPosition({0, 0, 500});
    auto play = Load("walk-to Far 2\n");
    ASSERT_TRUE(play) << error;
    world.Step(0.0);
    engine::Time::SetTimeScale(0.0f);
    EXPECT_EQ(Play(*play, 0.1, 100), 20);
    EXPECT_EQ(play->Failure(), "autoplay: line 1: walk-to Far: not reached within 2 s");
    EXPECT_EQ(world.GetTime().time, 0.0);
}

// A block is played round after round until its object shows; it is left at
// once, also in the middle of a waiting line. A line that fails inside ends the
// round, and the script fails only if the object does not come in time.
TEST_F(AutoplayTest, ARepeatedBlockRunsUntilItsObjectShows) {
    struct Case {
        const char* name;
        const char* round; // the block's lines
        int showAt;        // the frame "Won" shows; -1: never
        int frames;        // until the script ends
        const char* failure;
    };
    const Case cases[] = {
        {"left while a line waits", "wait 0.25\nwait 10\n", 12, 12, ""},
        {"a failed line waits for the object", "wait 0.25\nclick Missing\n", 30, 30, ""},
        {"a failed line and no object", "click Missing\n", -1, 32,
         "autoplay: line 2: click Missing: no such button is shown and interactable (and Won not seen "
         "within 4 s)"},
        {"rounds until the timeout", "wait 0.5\n", -1, 32,
         "autoplay: line 1: repeat-until Won: not seen within 4 s"},
    };
    engine::GameObject* won = engine::GameObject::Create("Won");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        won->SetActive(false);
        auto play = Load(std::string("repeat-until Won 4\n") + c.round + "end\nquit\n");
        ASSERT_TRUE(play) << error;
        int frame = 0;
        for (; frame < 100; ++frame) {
            if (frame == c.showAt)
                won->SetActive(true);
            if (play->Tick(world) != Autoplay::Status::Running)
                break;
            world.Step(0.125);
        }
        EXPECT_EQ(frame, c.frames);
        EXPECT_EQ(play->Failure(), c.failure);
    }
}

} // namespace
