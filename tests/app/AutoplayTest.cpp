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

} // namespace
