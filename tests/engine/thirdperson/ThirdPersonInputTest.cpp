/*
 * Feeds axes, buttons and pointer events to a player and its camera, runs a fixed number of frames
 * and checks where they end up. Input is set first and takes effect in Steps, where the controller
 * turns the stick into a direction by the camera's orbit and the camera turns its orbit by the
 * mouse axes. A frame lasts 0.02 s, so 50 make one second and the expected distances are plain
 * multiples of the run speed. The last test goes the whole way, from touches on a canvas to the
 * same two components.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/thirdperson/ThirdPersonCamera.h"
#include "engine/thirdperson/ThirdPersonController.h"
#include "engine/thirdperson/ThirdPersonTypes.h"
#include "engine/ui/CameraPad.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/OnScreenJoystick.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTypes.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>

using namespace engine;

namespace {

constexpr double kStep = 0.02;

// A player and its camera, both reading the input, stepped at fixed frames.
class ThirdPersonInputTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        RegisterThirdPersonTypes();
        RegisterUiTypes();
    }
    void SetUp() override {
        player = GameObject::Create("Player");
        controller = player->AddComponent<ThirdPersonController>();
        GameObject* cam = GameObject::Create("Camera");
        // The camera object stays inactive while it is put together, so the component already has
        // its target and its state when it first becomes active.
        cam->SetActive(false);
        camera = cam->AddComponent<ThirdPersonCamera>();
        camera->target = &player->GetTransform();
        camera->states = {{"Default", {0, 0, 0}, 3.0f, 1.5f, 60.0f, 0.0f, 10.0f}};
        cam->SetActive(true);
        controller->camera = camera;
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i)
            world.Step(kStep);
    }
    // Zero faces +z and 90 faces +x. The result lies between -180 and 180, so a half turn can come
    // out with either sign.
    static float Yaw(const Transform& t) {
        glm::vec3 f = t.Forward();
        return glm::degrees(std::atan2(f.x, f.z));
    }
    // Gives an empty string for a match within 0.0001 on each axis and the actual position
    // otherwise, so a failed comparison with "" prints where the player ended up.
    static std::string Near(glm::vec3 a, glm::vec3 b) {
        glm::vec3 d = a - b;
        return std::abs(d.x) < 1e-4f && std::abs(d.y) < 1e-4f && std::abs(d.z) < 1e-4f
                   ? ""
                   : "at " + std::to_string(a.x) + "," + std::to_string(a.y) + "," + std::to_string(a.z);
    }

    World world;
    LogCapture log;
    GameObject* player = nullptr;
    ThirdPersonController* controller = nullptr;
    ThirdPersonCamera* camera = nullptr;
};

} // namespace

TEST_F(ThirdPersonInputTest, PlayerWalksFromTheAxesRelativeToTheCamera) {
    struct Case {
        float orbitYaw;
        glm::vec2 axes;
        bool sprint;
        int steps;
        glm::vec3 moved; // in units of the run speed times seconds
        float facing;
    };
    // With the orbit at 90, forward is +x and right is -z. Axes of 0.6 right and 0.8 forward
    // therefore move by (0.8, 0, -0.6), and atan2(0.8, -0.6) gives the facing of 126.87 degrees.
    // The case with 25 steps lasts half a second, hence 0.5.
    const Case cases[] = {
        {0, {0, 1}, false, 50, {0, 0, 1}, 0},
        {90, {0, 1}, false, 50, {1, 0, 0}, 90},
        {90, {1, 0}, false, 25, {0, 0, -0.5f}, 180},
        {180, {0, 1}, false, 50, {0, 0, -1}, 180},
        {-90, {0, 0.5f}, false, 50, {-0.5f, 0, 0}, -90},
        {90, {0.6f, 0.8f}, false, 50, {0.8f, 0, -0.6f}, 126.869898f},
        {0, {0, 1}, true, 50, {0, 0, 2}, 0}, // the sprint speed is twice the run speed
        {0, {0, 0}, true, 50, {0, 0, 0}, 0},
    };
    controller->runSpeed = 3.0f;
    controller->sprintSpeed = 6.0f;
    controller->rotationSpeed = 10000.0f; // faces the way at once
    for (const Case& c : cases) {
        Transform& t = player->GetTransform();
        // Position and rotation go back to the start for each case, since the cases share one
        // player and the expected values count from the origin.
        t.SetPosition({0, 0, 0});
        t.SetRotation({1, 0, 0, 0});
        camera->SetOrbit(c.orbitYaw, 0.0f);
        Input::SetAxis("Horizontal", c.axes.x);
        Input::SetAxis("Vertical", c.axes.y);
        Input::SetButton("Sprint", c.sprint);
        Steps(c.steps);
        glm::vec3 want = c.moved * controller->runSpeed;
        EXPECT_EQ(Near(t.Position(), want), "") << c.orbitYaw << " " << c.axes.x << "," << c.axes.y;
        // remainder folds the difference into -180 to 180, so a yaw of -180 matches an expected
        // 180.
        EXPECT_NEAR(std::remainder(Yaw(t) - c.facing, 360.0f), 0.0f, 1e-3f) << c.orbitYaw;
        EXPECT_EQ(controller->IsMoving(), c.moved != glm::vec3(0.0f)) << c.orbitYaw;
    }
    // Stick released: the player stops where it is.
    Input::SetAxis("Vertical", 0.0f);
    glm::vec3 at = player->GetTransform().Position();
    Steps(10);
    EXPECT_EQ(player->GetTransform().Position(), at);
    EXPECT_FALSE(controller->IsMoving());
}

TEST_F(ThirdPersonInputTest, StopMovingLockRotationAndReadInputOff) {
    struct Case {
        bool stopMoving, lockRotation, readInput;
        bool moves, turns;
    };
    // The two locks are independent: a player that may not move still turns to the stick, and one
    // that may not turn still walks sideways.
    const Case cases[] = {{true, false, true, false, true},
                          {false, true, true, true, false},
                          {true, true, true, false, false},
                          {false, false, false, false, false}};
    // At this orbit the stick pushed forward means +x, so walking shows in x and turning shows as
    // a yaw of 90, each apart from the other.
    camera->SetOrbit(90.0f, 0.0f);
    Input::SetAxis("Vertical", 1.0f);
    for (const Case& c : cases) {
        Transform& t = player->GetTransform();
        t.SetPosition({0, 0, 0});
        t.SetRotation({1, 0, 0, 0});
        controller->stopMoving = c.stopMoving;
        controller->lockRotation = c.lockRotation;
        controller->readInput = c.readInput;
        Steps(50);
        std::string what =
            std::to_string(c.stopMoving) + std::to_string(c.lockRotation) + std::to_string(c.readInput);
        EXPECT_EQ(Near(t.Position(), c.moves ? glm::vec3(controller->runSpeed, 0, 0) : glm::vec3(0.0f)), "")
            << what;
        EXPECT_NEAR(Yaw(t), c.turns ? 90.0f : 0.0f, 1e-3f) << what;
    }
    // Without readInput, Move by hand still drives it and a frame does not undo it.
    player->GetTransform().SetPosition({0, 0, 0});
    controller->stopMoving = controller->lockRotation = false;
    // The last argument is the time in seconds: half a second at the run speed gives runSpeed *
    // 0.5 along +x. readInput is still off from the last case.
    controller->Move({0, 1}, false, 0.5f);
    // The Vertical axis is still at 1, so these frames would carry the player further if the
    // controller read it.
    Steps(5);
    EXPECT_EQ(Near(player->GetTransform().Position(), {controller->runSpeed * 0.5f, 0, 0}), "");
    EXPECT_TRUE(controller->IsMoving());
}

TEST_F(ThirdPersonInputTest, CameraTurnsFromTheMouseAxesForTheFrameTheyHold) {
    struct Case {
        float mouseX, mouseY;
        bool lockCamera, readInput;
        float yaw, pitch; // after one frame, from orbit 0,0
    };
    camera->turnSpeed = 2.0f;
    // Yaw is the axis times turnSpeed: 10 * 2 = 20. Pitch goes against the axis, so 4 gives -8,
    // and it is limited: 50 would give -100 but stops at -40, and -50 would give 100 but stops at
    // 70.
    const Case cases[] = {
        {10, 0, false, true, 20, 0}, {-5, 0, false, true, -10, 0}, {0, 4, false, true, 0, -8},
        {0, -5, false, true, 0, 10}, {0, 50, false, true, 0, -40}, {0, -50, false, true, 0, 70},
        {10, 4, true, true, 0, 0},   {10, 4, false, false, 0, 0},
    };
    for (const Case& c : cases) {
        camera->lockCamera = c.lockCamera;
        camera->readInput = c.readInput;
        // Both angles start from zero in each case, so a turn left by the case before cannot add
        // up with this one.
        camera->SetOrbit(0, 0);
        Input::AddScreenAxisDelta("Mouse X", c.mouseX);
        Input::AddScreenAxisDelta("Mouse Y", c.mouseY);
        Steps(1);
        EXPECT_FLOAT_EQ(camera->OrbitYaw(), c.yaw) << c.mouseX << "," << c.mouseY;
        EXPECT_FLOAT_EQ(camera->OrbitPitch(), c.pitch) << c.mouseX << "," << c.mouseY;
        Steps(3); // the turn was for that frame only
        EXPECT_FLOAT_EQ(camera->OrbitYaw(), c.yaw) << c.mouseX << "," << c.mouseY;
    }
    // A code value holds: the camera keeps turning while it is set.
    camera->lockCamera = false;
    camera->readInput = true;
    Input::SetAxis("Mouse X", 1.0f);
    Steps(10);
    // Ten frames of 1 * 2 degrees: the turn counts per frame and is not scaled by the frame time,
    // which would give 0.4.
    EXPECT_FLOAT_EQ(camera->OrbitYaw(), 20.0f);
}

TEST_F(ThirdPersonInputTest, TheOnScreenControlsWalkThePlayerAndTurnTheCamera) {
    // A canvas where one unit is one pixel of a 1280x720 screen.
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>()->matchWidthOrHeight = 1.0f;
    // Anchors and pivot sit at the lower left, so corner is the lower left corner of the control
    // in pixels from that of the canvas.
    auto rect = [canvas](const char* name, glm::vec2 corner, glm::vec2 size) {
        GameObject* go = GameObject::Create(name, canvas);
        auto* r = go->AddComponent<RectTransform>();
        r->anchorMin = r->anchorMax = r->pivot = {0, 0};
        r->anchoredPosition = corner;
        r->sizeDelta = size;
        go->AddComponent<Image>();
        return go;
    };
    rect("Joystick", {100, 100}, {200, 200})->AddComponent<OnScreenJoystick>();
    // The pad covers the right half of the screen and the joystick lies in the left half, so a
    // touch lands on one of them at most.
    auto* pad = rect("Pad", {640, 0}, {640, 720})->AddComponent<CameraPad>();
    pad->sensitivity = 0.1f;
    camera->turnSpeed = 3.0f;
    controller->rotationSpeed = 10000.0f;
    camera->SetOrbit(0, 0);
    EventSystem& events = EventSystem::Current();

    // 150 pixels to the right on the pad: 15 axis units, 45 degrees.
    events.PointerDown(900, 300, 2);
    events.PointerMove(1050, 300, 2);
    // The finger is up again before a frame has run, so the drag has to be kept until the camera
    // reads it in the next step.
    events.PointerUp(1050, 300, 2);
    Steps(1);
    EXPECT_FLOAT_EQ(camera->OrbitYaw(), 45.0f);

    // The stick pushed fully up for a second walks along the camera's view.
    events.PointerDown(200, 520, 1);
    // Pointer y counts down from the top: 520 is 200 above the bottom, the middle of the joystick.
    // Moving to 400 goes 120 pixels up, past its edge at 100.
    events.PointerMove(200, 400, 1);
    Steps(50);
    events.PointerUp(200, 400, 1);
    Steps(5);
    // At an orbit of 45 degrees, one second of walking splits evenly between x and z, each
    // runSpeed / sqrt(2). The five frames after the release must add nothing.
    float s = controller->runSpeed / std::sqrt(2.0f);
    EXPECT_EQ(Near(player->GetTransform().Position(), {s, 0, s}), "");
    EXPECT_FALSE(controller->IsMoving());
}
