#pragma once

#include "engine/input/InputFeed.h"

#include <cstdint>
#include <glm/vec2.hpp>
#include <map>
#include <set>
#include <string>

union SDL_Event;
typedef struct _SDL_GameController SDL_GameController;

namespace engine {

class Input;

// Turns SDL events into the input service's device values and the UI's
// pointers, when SDL video is running (that is, when there is a window).
// Keyboard: WASD and the arrows move, Shift sprints, E or Space act, Escape
// (or the back key) cancels, Enter submits, the arrows and Tab (Shift+Tab
// backwards) move the menu focus, F11 asks for fullscreen. A mouse drag that
// does not start on the UI turns the camera; the left mouse button and
// fingers press, move and release UI pointers: the mouse as pointer 0,
// fingers from 1. Game controllers, plugged in at any time: the left stick
// moves (and, pushed well over, moves the menu focus like the D-pad), the
// right stick turns the camera, A acts and submits, B cancels, Start pauses,
// a shoulder button or the left stick's click sprints.
class SdlInputFeed final : public InputFeed {
public:
    // Camera axis units per frame with the right stick pushed all the way.
    static constexpr float kStickTurn = 1.2f;
    // Stick travel below which a stick counts as centred.
    static constexpr float kDeadZone = 0.2f;

    explicit SdlInputFeed(Input& input) : _input(input) {}
    ~SdlInputFeed();
    SdlInputFeed(const SdlInputFeed&) = delete;
    SdlInputFeed& operator=(const SdlInputFeed&) = delete;

    // Drains the SDL event queue; does nothing without SDL video.
    void Poll() override;
    void Handle(const SDL_Event& event);
    size_t ControllerCount() const { return _controllers.size(); }

private:
    struct Pad {
        SDL_GameController* controller = nullptr;
        std::set<int> buttons;
        // Menu moves made by this stick, held until it comes back.
        std::set<std::string> stickMoves;
    };
    void Key(int scancode, bool down);
    void PadButton(int32_t pad, int button, bool down);
    void Refresh(const std::string& button);
    void UpdateDeviceState();
    void StickMoves(Pad& pad, glm::vec2 stick);
    void OpenController(int deviceIndex);
    // Window coordinates to screen pixels, for a window by id.
    glm::vec2 ToPixels(uint32_t windowId, float x, float y, bool normalized) const;
    int FingerPointer(int64_t fingerId, bool allocate);

    Input& _input;
    std::set<int> _keys;
    std::map<int32_t, Pad> _controllers; // by joystick instance id
    bool _padsReady = false;
    int _videoPolls = 0; // polls since the window's events could come in
    bool _focused = true;
    bool _minimised = false;
    glm::vec2 _mouseDelta{0.0f};
    int _mouseButtons = 0;
    bool _mouseOnUi = false;
    std::map<int64_t, int> _fingers;
};

} // namespace engine
