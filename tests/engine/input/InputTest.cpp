/*
 * Checks how engine input reaches game code, first with values set through Input::SetAxis and
 * Input::SetButton, then with SDL events that a real window would deliver. InputTest holds a world
 * and steps it. InputEventTest adds an offscreen window and helpers that queue synthesized key,
 * mouse and finger events. A test queues its events or sets its values, steps the world for a
 * frame, and then reads the static Input functions. A reading therefore describes the frame just
 * stepped, and several events queued before one step fall into the same frame.
 */
#include "engine/input/Input.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Window.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <SDL2/SDL.h>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Counts, in its own Update, the frames in which a button reads as pressed.
class PressCounter : public Behaviour {
public:
    // Must name a button before the first Update that should count; a test that leaves it alone
    // counts "Action".
    std::string button = "Action";
    int downs = 0, ups = 0, heldFrames = 0;
    void Update() override {
        // Each query returns a bool, which adds 0 or 1, so the totals are numbers of frames and
        // not of key events.
        downs += Input::GetButtonDown(button);
        ups += Input::GetButtonUp(button);
        heldFrames += Input::GetButton(button);
    }
};

// Without a window: only values set from code.
class InputTest : public ::testing::Test {
protected:
    // One frame at 60 per second. Events pushed since the previous call are seen by Input during
    // this one.
    void Step() { world.Step(1.0 / 60); }
    World world;
};

// A real (offscreen) window, fed with synthesized SDL events.
class InputEventTest : public InputTest {
protected:
    static constexpr int kWidth = 320, kHeight = 240;

    // Order matters here: SDL reads the driver variable when its video subsystem starts, so it is
    // set before the window opens. The ASSERT stops the setup if no window came back, since every
    // helper below takes the window's id.
    void SetUp() override {
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        Window::Options options;
        options.width = kWidth;
        options.height = kHeight;
        window = Window::Open(options);
        ASSERT_TRUE(window);
        // Matches the canvas to the window, so that with the reference resolution used in
        // MakeButton one canvas unit is one pixel.
        Canvas::SetScreenSize(kWidth, kHeight);
        Input::Current();
        // Drops whatever opening the window put in the queue, such as focus or size events, so
        // that a test sees just the events it pushes itself.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    // Runs before the fixture's members are destroyed, so the window closes while the world still
    // exists.
    void TearDown() override { window.reset(); }

    Uint32 WindowId() const { return window->Id(); }
    // SDL_PushEvent copies the event, so passing a local is fine, and returns 1 when it was
    // queued, 0 when a filter dropped it and a negative number on error. A failed ASSERT leaves
    // this helper but not the test that called it.
    void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    // Queues one key event for the test window. `repeat` marks the event that a held key generates
    // again and again, which must not count as a new press.
    void Key(SDL_Scancode key, bool down, bool repeat = false) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.windowID = WindowId();
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.repeat = repeat;
        e.key.keysym.scancode = key;
        // The keycode follows from the scancode through SDL's current layout, so the two fields
        // agree as they do for a real key.
        e.key.keysym.sym = SDL_GetKeyFromScancode(key);
        Push(e);
    }
    // `which` identifies the mouse. Passing SDL_TOUCH_MOUSEID marks the event as one that SDL
    // derived from a touch.
    void MouseButton(Uint8 button, bool down, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = WindowId();
        e.button.which = which;
        e.button.button = button;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
        Push(e);
    }
    // x and y are the new position, dx and dy the movement since the last event. Nothing here ties
    // them together, so the caller keeps them consistent: from 160 to 180 is a dx of 20.
    void MouseMove(int x, int y, int dx, int dy, Uint32 buttons) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = WindowId();
        e.motion.state = buttons;
        e.motion.x = x;
        e.motion.y = y;
        e.motion.xrel = dx;
        e.motion.yrel = dy;
        Push(e);
    }
    // x and y are fractions of the window's size, as SDL reports touches, not pixels: pixel 150 in
    // a window 320 wide is 0.46875.
    void Finger(Uint32 type, SDL_FingerID finger, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.windowID = WindowId();
        e.tfinger.fingerId = finger;
        e.tfinger.x = x;
        e.tfinger.y = y;
        Push(e);
    }
    // A button on a canvas where one unit is one pixel; counts its clicks.
    Button* MakeButton(glm::vec2 corner, glm::vec2 size) {
        GameObject* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>()->referenceResolution = {float(kWidth), float(kHeight)};
        GameObject* go = GameObject::Create("Button", canvas);
        auto* r = go->AddComponent<RectTransform>();
        // With anchors and pivot all at zero, the anchored position is the offset of the button's
        // own corner from the canvas corner, so `corner` and `size` read directly as a pixel
        // rectangle.
        r->anchorMin = r->anchorMax = r->pivot = {0, 0};
        r->anchoredPosition = corner;
        r->sizeDelta = size;
        go->AddComponent<Image>();
        auto* b = go->AddComponent<Button>();
        // Counts into the fixture, so `clicks` adds up over a whole test and is never reset
        // between its steps.
        b->onClick.AddListener([this] { ++clicks; });
        return b;
    }

    std::unique_ptr<Window> window;
    int clicks = 0;
};

} // namespace

TEST_F(InputTest, AxesSetFromCodeStayUntilSetAgain) {
    struct Case {
        const char* axis;
        float set, read;
    };
    // "Horizontal" and "Vertical" are limited to -1..1, so 3 reads as 1 and -7 as -1, while the
    // mouse axes keep values such as 4.5 and -12. NAN reads as 0, so it can't spread into movement
    // code.
    const Case cases[] = {{"Horizontal", 0.5f, 0.5f}, {"Vertical", -1.0f, -1.0f}, {"Horizontal", 3.0f, 1.0f},
                          {"Vertical", -7.0f, -1.0f}, {"Mouse X", 4.5f, 4.5f},    {"Mouse Y", -12.0f, -12.0f},
                          {"Horizontal", NAN, 0.0f}};
    // The cases share one world and run in order, so a later value for an axis must replace the
    // earlier one: the final NAN has to bring "Horizontal" from 1 back to 0.
    for (const Case& c : cases) {
        Input::SetAxis(c.axis, c.set);
        EXPECT_FLOAT_EQ(Input::GetAxis(c.axis), c.read) << c.axis << " set at once";
        // Several frames pass with no further SetAxis call; the value must not fade or reset by
        // itself.
        world.RunFor(0.1);
        EXPECT_FLOAT_EQ(Input::GetAxis(c.axis), c.read) << c.axis << " kept";
    }
    // An unknown name reads as zero instead of failing.
    EXPECT_EQ(Input::GetAxis("No Such Axis"), 0.0f);
    // Each world has its own input.
    EXPECT_FALSE(Input::QuitRequested());
}

TEST_F(InputTest, ButtonDownIsTrueOnlyInTheFrameOfThePress) {
    // Steps of the button's state and what each following frame reads: down, held, up.
    struct Frame {
        int set; // 1 press, 0 release, -1 leave it
        bool down, held, up;
    };
    // Frames 1 to 4 are a press, two frames of holding and a release. Frames 6 and 7 both set the
    // button to pressed, and just frame 6 reads as down, because a press is a change of state and
    // not a call.
    const Frame frames[] = {{-1, false, false, false}, {1, true, true, false},  {-1, false, true, false},
                            {-1, false, true, false},  {0, false, false, true}, {-1, false, false, false},
                            {1, true, true, false},    {1, false, true, false}, {0, false, false, true}};
    int i = 0;
    for (const Frame& f : frames) {
        // The change is made before the step and read after it, so it shows up in the very frame
        // that follows.
        if (f.set >= 0)
            Input::SetButton("Action", f.set == 1);
        world.Step(1.0 / 60);
        EXPECT_EQ(Input::GetButtonDown("Action"), f.down) << "frame " << i;
        EXPECT_EQ(Input::GetButton("Action"), f.held) << "frame " << i;
        EXPECT_EQ(Input::GetButtonUp("Action"), f.up) << "frame " << i;
        // A button nobody touched stays up whatever happens to "Action".
        EXPECT_FALSE(Input::GetButtonDown("Sprint"));
        ++i;
    }
}

TEST_F(InputTest, ATapBetweenTwoFramesStillCountsOnceAndBehavioursSeeEachPressOnce) {
    // The counter reads Input from inside its Update, so it proves what a behaviour sees during
    // the frame, not just what the test reads afterwards.
    auto* counter = GameObject::Create("Counter")->AddComponent<PressCounter>();
    world.Step(1.0 / 60);
    // Down and up again before the next frame: one frame of press and release.
    Input::SetButton("Action", true);
    // The state is back to released before any frame ran. Sampling it once per frame would miss
    // the tap, so the press has to be remembered until the next frame.
    Input::SetButton("Action", false);
    world.Step(1.0 / 60);
    EXPECT_EQ(counter->downs, 1);
    EXPECT_EQ(counter->ups, 1);
    // The tap's single frame reads as down, held and up at once, so code that asks for any of the
    // three notices it.
    EXPECT_EQ(counter->heldFrames, 1);
    world.RunFor(0.5);
    EXPECT_EQ(counter->downs, 1);
    // Held for half a second: one press however many frames go by.
    Input::SetButton("Action", true);
    world.RunFor(0.5);
    Input::SetButton("Action", false);
    world.RunFor(0.5);
    EXPECT_EQ(counter->downs, 2);
    EXPECT_EQ(counter->ups, 2);
    // One frame from the tap plus 30 from the hold: half a second at 60 frames per second.
    EXPECT_EQ(counter->heldFrames, 1 + 30);
}

TEST_F(InputEventTest, KeysMoveTheAxesAndAddToValuesFromCode) {
    struct Case {
        std::vector<SDL_Scancode> keys;
        float horizontal, vertical;
    };
    // Opposite keys cancel to 0. In the last case Up and W both point up against one Down and the
    // result is still 0, so two keys for one direction count once: 1 - 1, not 2 - 1.
    const Case cases[] = {
        {{SDL_SCANCODE_D}, 1, 0},
        {{SDL_SCANCODE_A}, -1, 0},
        {{SDL_SCANCODE_A, SDL_SCANCODE_D}, 0, 0},
        {{SDL_SCANCODE_RIGHT}, 1, 0},
        {{SDL_SCANCODE_W, SDL_SCANCODE_LEFT}, -1, 1},
        {{SDL_SCANCODE_S}, 0, -1},
        {{SDL_SCANCODE_DOWN, SDL_SCANCODE_UP, SDL_SCANCODE_W}, 0, 0},
    };
    // Each case releases its keys and checks for zero, so that no held key leaks into the next
    // one.
    for (const Case& c : cases) {
        for (SDL_Scancode k : c.keys)
            Key(k, true);
        Step();
        EXPECT_EQ(Input::GetAxis("Horizontal"), c.horizontal) << SDL_GetScancodeName(c.keys[0]);
        EXPECT_EQ(Input::GetAxis("Vertical"), c.vertical) << SDL_GetScancodeName(c.keys[0]);
        for (SDL_Scancode k : c.keys)
            Key(k, false);
        Step();
        EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
        EXPECT_EQ(Input::GetAxis("Vertical"), 0.0f);
    }
    // A held key and a value from code add up, within -1..1.
    Input::SetAxis("Horizontal", -0.5f);
    // D contributes 1 and the code value -0.5, which makes 0.5.
    Key(SDL_SCANCODE_D, true);
    Step();
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.5f);
    // D is still held, so the plain sum would be 2 and is limited to 1. No step lies between this
    // call and the reading, so a value from code counts at once.
    Input::SetAxis("Horizontal", 1.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1.0f);
}

TEST_F(InputEventTest, KeysPressTheirButtonsOncePerPress) {
    struct Case {
        SDL_Scancode key;
        const char* button;
    };
    const Case cases[] = {{SDL_SCANCODE_SPACE, "Action"},  {SDL_SCANCODE_E, "Action"},
                          {SDL_SCANCODE_LSHIFT, "Sprint"}, {SDL_SCANCODE_RSHIFT, "Sprint"},
                          {SDL_SCANCODE_ESCAPE, "Cancel"}, {SDL_SCANCODE_AC_BACK, "Cancel"}};
    // Each key goes through press, repeat and release in three separate frames, since down and up
    // are each true for one frame.
    for (const Case& c : cases) {
        const char* name = SDL_GetScancodeName(c.key);
        Key(c.key, true);
        Step();
        EXPECT_TRUE(Input::GetButtonDown(c.button)) << name;
        EXPECT_TRUE(Input::GetButton(c.button)) << name;
        // Key repeat is not a new press.
        Key(c.key, true, true);
        // The repeat event arrives in a later frame than the press, so a handler that took it for
        // a press would show as a second down here.
        Step();
        EXPECT_FALSE(Input::GetButtonDown(c.button)) << name;
        EXPECT_TRUE(Input::GetButton(c.button)) << name;
        Key(c.key, false);
        Step();
        EXPECT_TRUE(Input::GetButtonUp(c.button)) << name;
        EXPECT_FALSE(Input::GetButton(c.button)) << name;
    }
    // Two keys of one button: it is held until both are up.
    Key(SDL_SCANCODE_LSHIFT, true);
    Key(SDL_SCANCODE_RSHIFT, true);
    // Right shift is still down, so letting go of the left one must not release "Sprint".
    Key(SDL_SCANCODE_LSHIFT, false);
    Step();
    EXPECT_TRUE(Input::GetButton("Sprint"));
    // A key tapped between two frames is still one press.
    Key(SDL_SCANCODE_SPACE, true);
    Key(SDL_SCANCODE_SPACE, false);
    // Both events are handled in this one step. The press still has to read as down although the
    // key is already up again when the frame runs.
    Step();
    EXPECT_TRUE(Input::GetButtonDown("Action"));
    Step();
    EXPECT_FALSE(Input::GetButtonDown("Action"));
}

TEST_F(InputEventTest, MouseDragsTurnTheCameraAxesForOneFrameEach) {
    MouseButton(SDL_BUTTON_RIGHT, true, 160, 120);
    // Both motions fall into one frame and add up: 20 + 5 = 25 across, and -10 + 0 vertically.
    // SDL's y grows downwards, so the upward movement of -10 reads as +10.
    MouseMove(180, 110, 20, -10, SDL_BUTTON_RMASK);
    MouseMove(185, 110, 5, 0, SDL_BUTTON_RMASK);
    Step();
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 25 * Input::kMouseSensitivity);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), 10 * Input::kMouseSensitivity) << "up is positive";
    // The button is still held but the mouse did not move, so the axis falls back to zero. Unlike
    // a value from SetAxis, a drag lasts for the frame it happened in.
    Step();
    EXPECT_EQ(Input::GetAxis("Mouse X"), 0.0f);
    MouseButton(SDL_BUTTON_RIGHT, false, 185, 110);
    // Moving with no button down is not a drag.
    MouseMove(200, 100, 15, -10, 0);
    // The button was released before this motion, and the motion's own button state is 0 too, so
    // its 15 and -10 must not reach the axes.
    Step();
    EXPECT_EQ(Input::GetAxis("Mouse X"), 0.0f);
    EXPECT_EQ(Input::GetAxis("Mouse Y"), 0.0f);
}

TEST_F(InputEventTest, MouseAndFingersPressTheUiAndADragOnTheUiLeavesTheCameraAlone) {
    MakeButton({100, 100}, {100, 40}); // screen x 100..200, y 100..140
    world.Step(1.0 / 60);
    MouseButton(SDL_BUTTON_LEFT, true, 150, 120);
    // The pointer moves by two pixels and is still inside the button when released, so this small
    // drag counts as a click and yet doesn't turn the camera.
    MouseMove(152, 121, 2, 1, SDL_BUTTON_LMASK);
    MouseButton(SDL_BUTTON_LEFT, false, 152, 121);
    Step();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(Input::GetAxis("Mouse X"), 0.0f) << "the press was on the UI";
    // Released off the button: no click.
    MouseButton(SDL_BUTTON_LEFT, true, 150, 120);
    MouseMove(20, 20, -130, -100, SDL_BUTTON_LMASK);
    // The release at (20, 20) lies outside the button's rectangle, although the press began inside
    // it.
    MouseButton(SDL_BUTTON_LEFT, false, 20, 20);
    Step();
    EXPECT_EQ(clicks, 1);
    // A finger, in coordinates relative to the window; the mouse events SDL
    // makes up from touches are not a second click.
    Finger(SDL_FINGERDOWN, 7, 150.0f / kWidth, 120.0f / kHeight);
    // This mouse event carries SDL_TOUCH_MOUSEID and repeats the finger's press. If it were
    // handled as well, the count below would be 3 instead of 2.
    MouseButton(SDL_BUTTON_LEFT, true, 150, 120, SDL_TOUCH_MOUSEID);
    Finger(SDL_FINGERUP, 7, 150.0f / kWidth, 120.0f / kHeight);
    MouseButton(SDL_BUTTON_LEFT, false, 150, 120, SDL_TOUCH_MOUSEID);
    Step();
    EXPECT_EQ(clicks, 2);
    // A drag that starts off the UI turns the camera.
    MouseButton(SDL_BUTTON_LEFT, true, 20, 20);
    // The press at (20, 20) missed the button, so the drag belongs to the camera, with its 20
    // pixels scaled by the sensitivity.
    MouseMove(40, 20, 20, 0, SDL_BUTTON_LMASK);
    Step();
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 20 * Input::kMouseSensitivity);
    MouseButton(SDL_BUTTON_LEFT, false, 40, 20);
    Step();
    // Neither the press nor the release of the camera drag touched the button, so the count stays
    // where it was.
    EXPECT_EQ(clicks, 2);
}

TEST_F(InputEventTest, ClosingTheWindowAsksToQuit) {
    Step();
    EXPECT_FALSE(Input::QuitRequested());
    SDL_Event e{};
    e.type = SDL_QUIT;
    Push(e);
    Step();
    EXPECT_TRUE(Input::QuitRequested());
}

TEST_F(InputEventTest, AGameControllerPluggedInLaterWalksTurnsAndPressesUntilUnplugged) {
    Step();
    // SDL normally drops joystick input while the application has no keyboard focus, which an
    // offscreen window can't be relied on to have.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    // Capturing starts before the pad is attached, so the lines about plugging in and unplugging
    // are both counted.
    LogCapture log;
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    // Full sets of axes and buttons let the controller enums serve directly as indices into the
    // virtual pad below.
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Test pad";
    int index = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(index, 0) << SDL_GetError();
    // The test's own handle: SDL's calls that set virtual axes and buttons take an open joystick
    // and not a device index.
    SDL_Joystick* pad = SDL_JoystickOpen(index);
    ASSERT_TRUE(pad);
    Step();
    EXPECT_EQ(log.Count("game controller"), 1);
    EXPECT_EQ(Input::LastDevice(), Input::Device::Gamepad);
    Key(SDL_SCANCODE_W, true);
    // A single tapped key makes the keyboard the last device again, so the later check for Gamepad
    // proves that the sticks switched it back.
    Key(SDL_SCANCODE_W, false);
    Step();
    EXPECT_EQ(Input::LastDevice(), Input::Device::Keyboard);

    // The left stick walks (up is positive), the right one turns the camera.
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 32767);
    // SDL's stick axes run from -32768 to 32767 with up negative, so full up must read as +1 on
    // "Vertical".
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, -32768);
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_RIGHTX, 16384);
    // Virtual values take effect when SDL next updates its joysticks, so two frames pass before
    // the axes are read.
    Step();
    Step();
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 1.0f);
    EXPECT_GT(Input::GetAxis("Mouse X"), 0.0f);
    EXPECT_EQ(Input::LastDevice(), Input::Device::Gamepad);
    // 2000 of 32767 is about 0.06 of the full range. It must read as exactly 0, or a stick that
    // doesn't quite centre would make the player creep.
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 2000); // inside the dead zone
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, 0);
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_RIGHTX, 0);
    Step();
    Step();
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
    EXPECT_EQ(Input::GetAxis("Mouse X"), 0.0f);

    struct Case {
        SDL_GameControllerButton button;
        std::vector<const char*> names;
    };
    // One pad button may press several named buttons: A gives both "Action" and "Submit" in the
    // same frame.
    const Case cases[] = {{SDL_CONTROLLER_BUTTON_A, {"Action", "Submit"}},
                          {SDL_CONTROLLER_BUTTON_B, {"Cancel"}},
                          {SDL_CONTROLLER_BUTTON_START, {"Pause"}},
                          {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, {"Sprint"}},
                          {SDL_CONTROLLER_BUTTON_DPAD_DOWN, {"NavDown"}}};
    for (const Case& c : cases) {
        SDL_JoystickSetVirtualButton(pad, c.button, 1);
        Step();
        for (const char* name : c.names)
            EXPECT_TRUE(Input::GetButtonDown(name)) << name;
        SDL_JoystickSetVirtualButton(pad, c.button, 0);
        Step();
        for (const char* name : c.names)
            EXPECT_FALSE(Input::GetButton(name)) << name;
    }
    // Unplugged with a button held: it is let go.
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 1);
    Step();
    EXPECT_TRUE(Input::GetButton("Action"));
    // The test closes its own handle before detaching the device by its index. The button was
    // never released, so no release event can be what lets go of "Action".
    SDL_JoystickClose(pad);
    SDL_JoystickDetachVirtual(index);
    Step();
    Step();
    EXPECT_FALSE(Input::GetButton("Action"));
    EXPECT_EQ(log.Count("unplugged"), 1);
}

TEST_F(InputEventTest, EnterTabAndF11PressTheirButtonsAndTheWindowReportsFocus) {
    struct Case {
        std::vector<SDL_Scancode> keys;
        const char* button;
    };
    // Shift is listed before Tab because the keys are pushed in this order, and Tab must find
    // Shift already held to mean "NavPrevious".
    const Case cases[] = {{{SDL_SCANCODE_RETURN}, "Submit"},
                          {{SDL_SCANCODE_TAB}, "NavNext"},
                          {{SDL_SCANCODE_LSHIFT, SDL_SCANCODE_TAB}, "NavPrevious"},
                          {{SDL_SCANCODE_UP}, "NavUp"},
                          {{SDL_SCANCODE_F11}, "Fullscreen"}};
    for (const Case& c : cases) {
        // All keys of a case go down before the one step, so a combination is complete within a
        // single frame.
        for (SDL_Scancode k : c.keys)
            Key(k, true);
        Step();
        EXPECT_TRUE(Input::GetButtonDown(c.button)) << c.button;
        for (SDL_Scancode k : c.keys)
            Key(k, false);
        Step();
        EXPECT_FALSE(Input::GetButton(c.button)) << c.button;
    }
    EXPECT_TRUE(Input::WindowActive());
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = WindowId();
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    Push(e);
    Step();
    EXPECT_FALSE(Input::WindowActive());
    e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    Push(e);
    // Focus comes back and the window is minimized within the same frame. It must still count as
    // inactive, since focus alone is not enough.
    e.window.event = SDL_WINDOWEVENT_MINIMIZED;
    Push(e);
    Step();
    EXPECT_FALSE(Input::WindowActive());
    // No new focus event is sent. The focus gained before minimizing still holds, so restoring is
    // enough to make the window active.
    e.window.event = SDL_WINDOWEVENT_RESTORED;
    Push(e);
    Step();
    EXPECT_TRUE(Input::WindowActive());
}
