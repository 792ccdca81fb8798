/*
 * Feeds simulated pointers to an on-screen joystick, a camera pad and a hold button and checks
 * what a behaviour then reads from Input. A test sends its events first, steps the world by one
 * 1/60 s frame, and looks at the sample a recorder took during that step. One fixture calls the
 * UI's pointer functions directly; the other derives from it and pushes SDL events through a
 * window, so keys, mouse and controls meet on the same axes. Pointer positions are in pixels with
 * y down, while canvas and axis values have y up, hence the flipped signs in the expectations.
 */
#include "UiTest.h"

#include "engine/input/Input.h"
#include "engine/render/Window.h"
#include "engine/ui/CameraPad.h"
#include "engine/ui/HoldButton.h"
#include "engine/ui/OnScreenJoystick.h"

#include <SDL2/SDL.h>
#include <cstdlib>
#include <memory>

using namespace engine;

namespace {

// What the axes and the sprint button read in each frame's Update.
class AxisRecorder : public Behaviour {
public:
    struct Frame {
        float horizontal, vertical, mouseX, mouseY;
        bool sprint, sprintDown, sprintUp;
    };
    // One entry per stepped frame, oldest first. The camera pad test compares the whole history by
    // index, so an extra Step there shifts every later expectation.
    std::vector<Frame> frames;
    // Reading inside Update sees Input at the moment a behaviour would. A control that wrote its
    // value after the updates would be recorded a frame late.
    void Update() override {
        frames.push_back({Input::GetAxis("Horizontal"), Input::GetAxis("Vertical"), Input::GetAxis("Mouse X"),
                          Input::GetAxis("Mouse Y"), Input::GetButton("Sprint"),
                          Input::GetButtonDown("Sprint"), Input::GetButtonUp("Sprint")});
    }
    // Needs at least one Step before it, since back() on an empty vector is undefined.
    const Frame& Last() const { return frames.back(); }
};

// The HUD's three controls on a canvas where one unit is one pixel: a
// 200-square joystick centred at screen (200, 520), a camera pad over the
// right half and a sprint button at its bottom-right, above the pad.
class OnScreenControlsTest : public UiTest {
protected:
    // The sprint button is created after the pad and is therefore the later sibling, which puts it
    // on top where the two overlap. The recorder sits outside the canvas, so hiding a control does
    // not stop the sampling.
    void SetUp() override {
        GameObject* canvas = MakeCanvas();
        GameObject* stick = MakeImage("Joystick", canvas, {100, 100}, {200, 200});
        joystick = stick->AddComponent<OnScreenJoystick>();
        joystick->knob = MakeRect("Knob", stick, {0, 0}, {60, 60})->GetComponent<RectTransform>();
        // With anchors and pivot all at the middle of the stick, anchoredPosition is the knob's
        // offset from the centre, and zero means at rest.
        joystick->knob->anchorMin = joystick->knob->anchorMax = joystick->knob->pivot = {0.5f, 0.5f};
        pad = MakeImage("Pad", canvas, {640, 0}, {640, 720})->AddComponent<CameraPad>();
        sprint = MakeImage("Sprint", canvas, {1100, 40}, {120, 120})->AddComponent<HoldButton>();
        recorder = GameObject::Create("Recorder")->AddComponent<AxisRecorder>();
    }
    void Step() { world.Step(1.0 / 60); }

    // The stick spans 100 to 300 on both canvas axes, so its centre is (200, 200), and 720 - 200
    // gives the screen y of 520.
    static constexpr glm::vec2 kStick{200, 520};
    // Centre of the 120-unit button at (1100, 40): x is 1100 + 60, and y is 720 - (40 + 60) = 620.
    static constexpr glm::vec2 kSprint{1160, 620};
    OnScreenJoystick* joystick = nullptr;
    CameraPad* pad = nullptr;
    HoldButton* sprint = nullptr;
    AxisRecorder* recorder = nullptr;
};

} // namespace

TEST_F(OnScreenControlsTest, JoystickIsTheOffsetOverItsRadiusClampedToTheUnitCircle) {
    struct Case {
        glm::vec2 drag; // screen pixels from the centre, y down
        float radius;
        glm::vec2 value;
    };
    // A radius of 0 falls back to half the stick's 200-unit width, so a drag of 50 reads 0.5.
    // Longer drags keep their direction but are cut to length 1: (-300, -400) has length 500 and
    // becomes (-0.6, 0.8) once y is flipped. With radius 50, (90, 120) is three radii long and
    // ends at (0.6, -0.8).
    const Case cases[] = {
        {{0, 0}, 0, {0, 0}},
        {{50, 0}, 0, {0.5f, 0}},
        {{0, -50}, 0, {0, 0.5f}},
        {{-30, 40}, 0, {-0.3f, -0.4f}},
        {{60, -80}, 0, {0.6f, 0.8f}},
        {{300, 0}, 0, {1, 0}},
        {{-300, -400}, 0, {-0.6f, 0.8f}},
        {{25, 0}, 50, {0.5f, 0}},
        {{90, 120}, 50, {0.6f, -0.8f}},
    };
    for (const Case& c : cases) {
        joystick->radius = c.radius;
        // The press lands 10 pixels off centre on purpose. The expected values count from the
        // centre, so a stick that measured from the press point would fail here.
        Events().PointerDown(kStick.x + 10, kStick.y + 10);
        Events().PointerMove(kStick.x + c.drag.x, kStick.y + c.drag.y);
        // No new events arrive during these frames, so the value has to hold for as long as the
        // pointer stays down.
        for (int frame = 0; frame < 3; ++frame) {
            Step();
            EXPECT_NEAR(recorder->Last().horizontal, c.value.x, 1e-5f) << c.drag.x << "," << c.drag.y;
            EXPECT_NEAR(recorder->Last().vertical, c.value.y, 1e-5f) << c.drag.x << "," << c.drag.y;
        }
        // The knob sits at the clamped offset, in canvas units (y up).
        float r = c.radius > 0 ? c.radius : 100.0f;
        EXPECT_NEAR(joystick->knob->anchoredPosition.x, c.value.x * r, 1e-3f);
        EXPECT_NEAR(joystick->knob->anchoredPosition.y, c.value.y * r, 1e-3f);
        // Released wherever the pointer is: back to rest.
        Events().PointerUp(kStick.x + c.drag.x + 5, kStick.y + c.drag.y);
        Step();
        EXPECT_EQ(recorder->Last().horizontal, 0.0f);
        EXPECT_EQ(recorder->Last().vertical, 0.0f);
        EXPECT_EQ(joystick->knob->anchoredPosition, glm::vec2(0.0f));
    }
}

TEST_F(OnScreenControlsTest, JoystickFollowsOnlyItsOwnPointerAndLetsGoWhenHidden) {
    // A press outside its rect does nothing, even dragged over it.
    Events().PointerDown(400, 520, 1);
    // The pointer went down at x 400, between the stick's right edge at 300 and the pad's left
    // edge at 640. Moving onto the stick later must not capture it.
    Events().PointerMove(200, 520, 1);
    Events().PointerMove(250, 520, 1);
    Step();
    EXPECT_EQ(recorder->Last().horizontal, 0.0f);
    Events().PointerUp(250, 520, 1);

    Events().PointerDown(kStick.x + 50, kStick.y, 1);
    // The first finger keeps the stick at 50 / 100 = 0.5. Neither the second finger's press, its
    // move nor its release may change or end that hold.
    Events().PointerDown(kStick.x - 50, kStick.y, 2); // a second finger on the stick
    Events().PointerMove(kStick.x, kStick.y + 80, 2);
    Events().PointerUp(kStick.x, kStick.y + 80, 2);
    Step();
    EXPECT_FLOAT_EQ(recorder->Last().horizontal, 0.5f);
    EXPECT_EQ(recorder->Last().vertical, 0.0f);

    // Hiding the stick in mid-drag has to clear the axis at once, because the release comes while
    // it is hidden.
    joystick->GetGameObject()->SetActive(false);
    Step();
    EXPECT_EQ(recorder->Last().horizontal, 0.0f);
    EXPECT_FALSE(joystick->IsHeld());
    // This late release belongs to a hold that has already ended. Showing the stick again must not
    // bring the old 0.5 back.
    Events().PointerUp(kStick.x + 50, kStick.y, 1);
    joystick->GetGameObject()->SetActive(true);
    Step();
    EXPECT_EQ(recorder->Last().horizontal, 0.0f);
}

TEST_F(OnScreenControlsTest, CameraPadDeltasCountForTheFrameOfTheMoveOnly) {
    pad->sensitivity = 0.25f;
    Step();
    Events().PointerDown(900, 300);
    // The two moves before the next step add up: (4, -2) and (16, -6) make 20 right and 8 up,
    // which at sensitivity 0.25 reads (5, 2).
    Events().PointerMove(904, 298); // under the drag threshold: still counted
    Events().PointerMove(920, 292);
    Step(); // 20 right and 8 up in this frame
    Step(); // held still
    // From (920, 292) this is 20 left and 20 down, so both axes read -5.
    Events().PointerMove(900, 312);
    Step();
    Events().PointerUp(900, 312);
    Step();
    // A move of another pointer that did not press the pad.
    Events().PointerDown(300, 100, 3);
    // This pointer went down over empty space, so crossing the pad must add nothing.
    Events().PointerMove(900, 100, 3);
    Step();
    Events().PointerUp(900, 100, 3);

    // One pair per Step above, starting with the idle frame before the press. The size check has
    // to be fatal, as the loop indexes frames by this table's length.
    const std::pair<float, float> want[] = {{0, 0}, {5, 2}, {0, 0}, {-5, -5}, {0, 0}, {0, 0}};
    ASSERT_EQ(recorder->frames.size(), std::size(want));
    for (size_t i = 0; i < std::size(want); ++i) {
        EXPECT_FLOAT_EQ(recorder->frames[i].mouseX, want[i].first) << "frame " << i;
        EXPECT_FLOAT_EQ(recorder->frames[i].mouseY, want[i].second) << "frame " << i;
    }
}

TEST_F(OnScreenControlsTest, SprintButtonHoldsTheButtonWhilePressed) {
    struct Frame {
        int press; // 1 down, 0 up, -1 nothing, 2 hide the button
        bool held, down, up;
    };
    // Down and up are each true for a single frame, while held stays true between them. Hiding the
    // button while it is pressed counts as a release and gives the same one-frame up.
    const Frame frames[] = {{-1, false, false, false}, {1, true, true, false},  {-1, true, false, false},
                            {-1, true, false, false},  {0, false, false, true}, {-1, false, false, false},
                            {1, true, true, false},    {2, false, false, true}, {-1, false, false, false}};
    int i = 0;
    for (const Frame& f : frames) {
        if (f.press == 1)
            Events().PointerDown(kSprint.x, kSprint.y);
        if (f.press == 0)
            Events().PointerUp(kSprint.x + 100, kSprint.y); // let go off the button
        if (f.press == 2)
            sprint->GetGameObject()->SetActive(false);
        Step();
        EXPECT_EQ(recorder->Last().sprint, f.held) << "frame " << i;
        EXPECT_EQ(recorder->Last().sprintDown, f.down) << "frame " << i;
        EXPECT_EQ(recorder->Last().sprintUp, f.up) << "frame " << i;
        ++i;
    }
    // The press went to the button, not to the pad beneath it.
    EXPECT_FALSE(pad->IsHeld());
}

TEST_F(OnScreenControlsTest, ScreenValuesAddToCodeValuesAndReleaseOnlyTheirOwn) {
    // These values come from code rather than from a control. The sum 0.5 + 0.8 = 1.3 is clamped
    // to 1, and after the release 0.5 must remain, which fails if letting go of the stick writes
    // zero over the axis.
    Input::SetAxis("Vertical", 0.5f);
    Input::SetButton("Sprint", true);
    Events().PointerDown(kStick.x, kStick.y - 80); // stick 0.8 up
    Events().PointerDown(kSprint.x, kSprint.y, 1);
    Step();
    EXPECT_FLOAT_EQ(recorder->Last().vertical, 1.0f); // clamped sum
    EXPECT_TRUE(recorder->Last().sprint);
    Events().PointerUp(kStick.x, kStick.y - 80);
    Events().PointerUp(kSprint.x, kSprint.y, 1);
    Step();
    EXPECT_FLOAT_EQ(recorder->Last().vertical, 0.5f);
    EXPECT_TRUE(recorder->Last().sprint);
    // The button is still held by code, so ending the screen press is no release and must not
    // raise the up edge.
    EXPECT_FALSE(recorder->Last().sprintUp);
}

namespace {

// The same HUD with a real (offscreen) window: keyboard and mouse come as SDL events.
class OnScreenControlsWindowTest : public OnScreenControlsTest {
protected:
    // The driver variable must be set before the window opens, because SDL reads it when video
    // starts. Events queued by opening the window are then flushed, so the first Step sees just
    // what the test pushed. A failed ASSERT here makes the test fail without running its body.
    void SetUp() override {
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        window = Window::Open();
        ASSERT_TRUE(window);
        Canvas::SetScreenSize(1280, 720);
        Input::Current();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        OnScreenControlsTest::SetUp();
    }
    void TearDown() override { window.reset(); }

    // SDL_PushEvent copies the event and returns 1 when it was queued; 0 means an event filter
    // dropped it.
    void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    void Key(SDL_Scancode key, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.windowID = window->Id();
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = key;
        Push(e);
    }
    // The relative motion is passed in by the caller, since SDL does not work it out for pushed
    // events. dx and dy should match the step from the previous position, and other event types
    // ignore them.
    void Mouse(Uint32 type, int x, int y, int dx = 0, int dy = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.windowID = window->Id();
            e.motion.state = SDL_BUTTON_LMASK;
            e.motion.x = x;
            e.motion.y = y;
            e.motion.xrel = dx;
            e.motion.yrel = dy;
        } else {
            e.button.windowID = window->Id();
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.x = x;
            e.button.y = y;
        }
        Push(e);
    }

    std::unique_ptr<Window> window;
};

} // namespace

TEST_F(OnScreenControlsWindowTest, KeyboardAndJoystickTogether) {
    struct Case {
        std::vector<SDL_Scancode> keys;
        glm::vec2 stick; // screen pixels from the centre; none at 0,0
        float horizontal, vertical;
    };
    // Keys count as full deflection and are added to the stick before clamping. W with the stick
    // 60 down gives 1 - 0.6 = 0.4; D with 50 right gives 1.5, cut to 1.
    const Case cases[] = {
        {{SDL_SCANCODE_W}, {50, 0}, 0.5f, 1}, {{SDL_SCANCODE_W}, {0, 60}, 0, 0.4f},
        {{SDL_SCANCODE_D}, {50, 0}, 1, 0},    {{SDL_SCANCODE_A}, {30, -40}, -0.7f, 0.4f},
        {{SDL_SCANCODE_S}, {0, 0}, 0, -1},    {{}, {-60, 80}, -0.6f, -0.8f},
    };
    for (const Case& c : cases) {
        for (SDL_Scancode k : c.keys)
            Key(k, true);
        bool stick = c.stick != glm::vec2(0.0f);
        if (stick) {
            Mouse(SDL_MOUSEBUTTONDOWN, int(kStick.x), int(kStick.y));
            Mouse(SDL_MOUSEMOTION, int(kStick.x + c.stick.x), int(kStick.y + c.stick.y), int(c.stick.x),
                  int(c.stick.y));
        }
        Step();
        EXPECT_NEAR(recorder->Last().horizontal, c.horizontal, 1e-5f) << c.stick.x << "," << c.stick.y;
        EXPECT_NEAR(recorder->Last().vertical, c.vertical, 1e-5f) << c.stick.x << "," << c.stick.y;
        // A drag on the stick is not a camera turn.
        EXPECT_EQ(recorder->Last().mouseX, 0.0f);
        // Letting go of the stick leaves the keys; letting go of the keys leaves nothing.
        if (stick)
            Mouse(SDL_MOUSEBUTTONUP, int(kStick.x + c.stick.x), int(kStick.y + c.stick.y));
        Step();
        glm::vec2 keysOnly(0.0f);
        // Any key other than W, S and D counts as A here, so a case with a new key needs its own
        // branch.
        for (SDL_Scancode k : c.keys)
            keysOnly += k == SDL_SCANCODE_W   ? glm::vec2(0, 1)
                        : k == SDL_SCANCODE_S ? glm::vec2(0, -1)
                        : k == SDL_SCANCODE_D ? glm::vec2(1, 0)
                                              : glm::vec2(-1, 0);
        EXPECT_EQ(recorder->Last().horizontal, keysOnly.x);
        EXPECT_EQ(recorder->Last().vertical, keysOnly.y);
        for (SDL_Scancode k : c.keys)
            Key(k, false);
        Step();
        EXPECT_EQ(recorder->Last().horizontal, 0.0f);
        EXPECT_EQ(recorder->Last().vertical, 0.0f);
    }
}

TEST_F(OnScreenControlsWindowTest, MouseDragOnThePadTurnsOnceAndOffTheUiAsBefore) {
    // On the pad: the pad's delta alone, not the pad's plus the mouse's.
    Mouse(SDL_MOUSEBUTTONDOWN, 900, 300);
    // SDL's yrel of -10 means upwards, so Mouse Y is expected to be positive.
    Mouse(SDL_MOUSEMOTION, 930, 290, 30, -10);
    Step();
    EXPECT_FLOAT_EQ(recorder->Last().mouseX, 30 * pad->sensitivity);
    EXPECT_FLOAT_EQ(recorder->Last().mouseY, 10 * pad->sensitivity);
    Mouse(SDL_MOUSEBUTTONUP, 930, 290);
    Step();
    EXPECT_EQ(recorder->Last().mouseX, 0.0f);
    // Off the UI (the pad hidden): the mouse itself.
    pad->GetGameObject()->SetActive(false);
    // With the pad hidden nothing lies at (900, 300), so the same drag now reads with the mouse's
    // own sensitivity instead of the pad's.
    Mouse(SDL_MOUSEBUTTONDOWN, 900, 300);
    Mouse(SDL_MOUSEMOTION, 930, 290, 30, -10);
    Step();
    EXPECT_FLOAT_EQ(recorder->Last().mouseX, 30 * Input::kMouseSensitivity);
    Mouse(SDL_MOUSEBUTTONUP, 930, 290);
}
