#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class InputFeed;

// Named axes ("Horizontal", "Vertical", "Mouse X", "Mouse Y") and buttons
// ("Sprint", "Action", "Cancel", "Submit", "Pause", the fighting buttons
// "LightAttack", "HeavyAttack" and "Block", the menu moves "NavUp",
// "NavDown", "NavLeft", "NavRight", "NavNext", "NavPrevious", and
// "Fullscreen") of the current world: a per-world
// service. Three sources add up: values set from code (tests, autoplay),
// which stay until set again; the on-screen controls, likewise, plus drag
// distances that count for the next frame only; and the devices, read from
// SDL events at the start of each frame when there is a window.
// Button presses and releases count from the frame that follows them, so
// GetButtonDown is true for exactly one frame per press, even for a press
// released again before that frame.
class Input {
public:
    // Axis units per pixel of mouse movement.
    static constexpr float kMouseSensitivity = 0.1f;

    // What the player touched last: the keyboard or mouse, a game
    // controller, or the touch screen (and the on-screen controls).
    enum class Device { Keyboard, Gamepad, Touch };

    Input();
    ~Input();
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    static Input& Current();

    // -1..1 for the movement axes; the mouse axes are this frame's drag.
    static float GetAxis(std::string_view name);
    static bool GetButton(std::string_view name);
    static bool GetButtonDown(std::string_view name);
    static bool GetButtonUp(std::string_view name);
    static void SetAxis(std::string_view name, float value);
    static void SetButton(std::string_view name, bool down);
    // Until the end of this frame the button reads as not pressed down: a
    // press that one handler took is not taken again by another.
    static void Consume(std::string_view name);
    // The window was closed; the request stands until it is dropped.
    static bool QuitRequested();
    static void DropQuitRequest();
    static Device LastDevice();
    // The window has the keyboard focus and is not minimised (true without a window).
    static bool WindowActive();

    // The on-screen controls' side, apart from code and devices.
    static void SetScreenAxis(std::string_view name, float value);
    static void SetScreenButton(std::string_view name, bool down);
    // Adds to the axis for the next frame only (a drag's distance).
    static void AddScreenAxisDelta(std::string_view name, float amount);

    // The device side, for the event feed: values replaced every frame.
    void SetDeviceAxis(std::string_view name, float value);
    void SetDeviceButton(std::string_view name, bool down);
    void RequestQuit() { _quit = true; }
    // How every world's input service makes its device feed; the window sets
    // it when video starts, and a service without one reads no devices.
    using FeedMaker = std::function<std::unique_ptr<InputFeed>(Input&)>;
    static void SetFeedMaker(FeedMaker maker);
    void SetLastDevice(Device device) { _lastDevice = device; }
    void SetWindowActive(bool active) { _windowActive = active; }
    // Called in every frame once the devices are read and the presses count
    // (the UI's keyboard navigation).
    void AddFrameListener(std::function<void()> listener) { _listeners.push_back(std::move(listener)); }
    // Starts a frame: presses and releases since the last one take effect.
    void BeginFrame();

private:
    struct Button {
        bool code = false;
        bool device = false;
        bool screen = false;
        bool held = false;
        bool pendingPress = false;
        bool pendingRelease = false;
        uint64_t downFrame = 0;
        uint64_t upFrame = 0;
    };
    struct Axis {
        float code = 0.0f;
        float device = 0.0f;
        float screen = 0.0f;
        float pendingDelta = 0.0f;
        float delta = 0.0f;
    };
    Button& ButtonNamed(std::string_view name);
    void Change(Button& b, bool& source, bool down);
    void Frame();

    std::unordered_map<std::string, Axis> _axes;
    std::unordered_map<std::string, Button> _buttons;
    uint64_t _frame = 0;
    bool _quit = false;
    bool _windowActive = true;
    Device _lastDevice = Device::Keyboard;
    std::unique_ptr<InputFeed> _feed;
    std::vector<std::function<void()>> _listeners;
};

} // namespace engine
