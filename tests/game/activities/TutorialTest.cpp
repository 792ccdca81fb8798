// The controls lesson of the shipped first level of chapter 1: what it hides
// when it starts, its three stages and what it restores at the end.

#include "game/activities/Tutorial.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/serialize/Resources.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Text.h"
#include "game/GameTypes.h"
#include "game/core/Controls.h"
#include "game/core/GameManager.h"
#include "game/core/GamePlayManager.h"
#include "game/core/GamePlayUIManager.h"
#include "game/core/GamePrefs.h"
#include "game/core/LevelBasedParams.h"
#include "game/frontend/SharedUI.h"
#include "tests/game/core/ShippedLevelsFixture.h"

#include <gtest/gtest.h>
#include <string>

using namespace game;

namespace {

class TutorialTest : public testing_support::ShippedLevelsFixture {
protected:
    void SetUp() override {
        ShippedLevelsFixture::SetUp();
        GamePrefs::SetCurrentMode(0);
        GamePrefs::SetCurrentLevel(0);
        world.LoadScene("ClassRoom");
        world.Step(0.02);
        world.Step(0.02);
        ui = shared->gamePlayUIManager.Get();
        ASSERT_NE(ui, nullptr);
        ui->OkBtnClicked(nullptr); // play starts: the level's start events show the lesson
        world.Step(0.02);
        LevelBasedParams* level = GamePlayManager::Instance->currentLevel.Get();
        ASSERT_NE(level, nullptr);
        engine::GameObject* canvas = level->playArea->Find("TutorialCanvas");
        ASSERT_NE(canvas, nullptr);
        tutorial = canvas->GetComponent<Tutorial>();
        ASSERT_NE(tutorial, nullptr);
        ASSERT_TRUE(canvas->ActiveInHierarchy()) << "shown on a first play";
        controls = ui->controls.Get();
    }

    // Holds an axis at a value for that many physics steps, then lets go.
    void Hold(const char* axis, float value, int steps) {
        engine::Input::SetAxis(axis, value);
        for (int i = 0; i < steps; ++i)
            world.Step(0.02);
        engine::Input::SetAxis(axis, 0.0f);
    }
    void Idle(int steps) { Hold("Horizontal", 0.0f, steps); }
    static bool Shown(engine::GameObject* object) { return object && object->ActiveInHierarchy(); }
    bool Lesson(const char* name) const { return Shown(tutorial->GetGameObject()->Find(name)); }

    GamePlayUIManager* ui = nullptr;
    Controls* controls = nullptr;
    Tutorial* tutorial = nullptr;
};

// Float sums of the step reach a stage's length one step late, and the stage
// ends in the next qualifying step: a margin of three steps covers both.
constexpr int kMargin = 3;

TEST_F(TutorialTest, StartsWithTheJoystickLessonAndHidesTheRestOfTheHud) {
    EXPECT_TRUE(Lesson("JoystickTutorial"));
    EXPECT_FALSE(Lesson("TouchpadTutorial"));
    EXPECT_FALSE(Lesson("SprintTutorial"));
    EXPECT_TRUE(Shown(controls->GetMovementJoystick()));
    EXPECT_FALSE(Shown(controls->GetCameraTouchpad()));
    EXPECT_FALSE(Shown(controls->GetSprintButton()));
    EXPECT_FALSE(Shown(controls->GetTaskUI()));
    EXPECT_FALSE(ui->radarArrows->ActiveSelf());
}

TEST_F(TutorialTest, EachStageTakesItsLengthSquaredOfQualifyingInput) {
    // Stage 1: left, bottom and exactly 0.8 do not count; bursts add up to 1 s.
    Hold("Horizontal", -1.0f, 100);
    Hold("Vertical", -1.0f, 100);
    Hold("Vertical", 0.8f, 100);
    Hold("Vertical", 1.0f, 25);
    Idle(40);
    Hold("Horizontal", 0.9f, 25);
    ASSERT_TRUE(tutorial->MovementStage());
    Hold("Horizontal", 1.0f, kMargin);
    ASSERT_TRUE(tutorial->CameraStage());
    EXPECT_FALSE(Lesson("JoystickTutorial"));
    EXPECT_TRUE(Lesson("TouchpadTutorial"));
    EXPECT_TRUE(Shown(controls->GetCameraTouchpad()));
    EXPECT_FALSE(Shown(controls->GetSprintButton()));

    // Stage 2: 0.64 s of swipes right or up, not 0.8 s.
    Hold("Mouse X", -1.0f, 60);
    Hold("Mouse Y", 0.1f, 60);
    Hold("Mouse X", 0.5f, 16);
    Idle(10);
    Hold("Mouse Y", 0.5f, 16);
    ASSERT_TRUE(tutorial->CameraStage());
    for (int i = 0; i < kMargin && !tutorial->SprintStage(); ++i)
        Hold("Mouse Y", 0.5f, 1);
    ASSERT_TRUE(tutorial->SprintStage());
    EXPECT_TRUE(Lesson("SprintTutorial"));
    EXPECT_FALSE(Lesson("TouchpadTutorial"));
    EXPECT_TRUE(Shown(controls->GetSprintButton()));

    // Stage 3, tested from the step it began in: 4 s whatever the input, not 2 s.
    Idle(199);
    ASSERT_TRUE(tutorial->SprintStage());
    EXPECT_FALSE(GamePrefs::GetBool(GamePrefs::Tutorial));
    Idle(kMargin);
    EXPECT_FALSE(tutorial->SprintStage());
    EXPECT_FALSE(tutorial->GetGameObject()->ActiveSelf());
}

TEST_F(TutorialTest, TheEndSavesTheFlagAndRestoresTheHud) {
    Hold("Vertical", 1.0f, 50 + kMargin);
    Hold("Mouse X", 1.0f, 32 + kMargin);
    Idle(200 + kMargin);
    EXPECT_TRUE(GamePrefs::GetBool(GamePrefs::Tutorial));
    EXPECT_EQ(engine::Prefs::GetInt("Tutorial", 0), 1);
    EXPECT_TRUE(Shown(controls->GetTaskUI()));
    EXPECT_TRUE(ui->radarArrows->ActiveSelf());
    EXPECT_TRUE(Shown(controls->GetSprintButton()));
    EXPECT_TRUE(Shown(controls->GetCameraTouchpad()));
    EXPECT_FALSE(tutorial->GetGameObject()->ActiveSelf());
}

} // namespace

TEST_F(TutorialTest, EachLessonNamesTheControlsOfTheDeviceUsedLast) {
    struct Case {
        engine::Input::Device device;
        const char* walk;
        const char* look;
        const char* sprint;
        bool pointers;
    };
    const Case cases[] = {
        {engine::Input::Device::Keyboard, "Hold W or D to walk", "Drag the mouse right or up to look around",
         "Hold Shift while you walk to run", false},
        {engine::Input::Device::Gamepad, "Push the left stick up or right to walk",
         "Push the right stick right or up to look around", "Hold LB or RB while you walk to run", false},
        {engine::Input::Device::Touch, "Push the joystick up or right to walk",
         "Swipe right or up on this side to look around", "Hold the sprint button to run", true},
    };
    engine::GameObject* lesson = tutorial->GetGameObject();
    auto text = [&](const char* stage) {
        engine::GameObject* hint = lesson->Find(std::string(stage) + "/Hint/HintText");
        return hint ? hint->GetComponent<engine::Text>()->text : "<none>";
    };
    // Every stage shown at once, to read them all.
    for (const char* stage : {"JoystickTutorial", "TouchpadTutorial", "SprintTutorial"})
        lesson->Find(stage)->SetActive(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.device));
        engine::Input::Current().SetLastDevice(c.device);
        world.Step(0.02);
        EXPECT_EQ(text("JoystickTutorial"), c.walk);
        EXPECT_EQ(text("TouchpadTutorial"), c.look);
        EXPECT_EQ(text("SprintTutorial"), c.sprint);
        // The pointers at the on-screen controls only where they are the controls.
        for (const char* stage : {"JoystickTutorial", "TouchpadTutorial", "SprintTutorial"})
            EXPECT_EQ(Shown(lesson->Find(std::string(stage) + "/Pointer")), c.pointers) << stage;
    }
}
