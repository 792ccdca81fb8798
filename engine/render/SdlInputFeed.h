#pragma once

#include "engine/input/InputFeed.h"

#include <cstdint>
#include <glm/vec2.hpp>
#include <map>
#include <set>

union SDL_Event;

namespace engine {

class Input;

// Turns SDL events into the input service's device values and the UI's
// pointers, when SDL video is running (that is, when there is a window).
// WASD and the arrows move, a mouse drag that does not start on the UI turns
// the camera, Shift sprints, E or Space act, Escape (or the back key) cancels.
// The left mouse button and fingers press, move and release UI pointers:
// the mouse as pointer 0, fingers from 1.
class SdlInputFeed final : public InputFeed {
public:
    explicit SdlInputFeed(Input& input) : _input(input) {}

    // Drains the SDL event queue; does nothing without SDL video.
    void Poll() override;
    void Handle(const SDL_Event& event);

private:
    void Key(int scancode, bool down);
    void UpdateDeviceState();
    // Window coordinates to screen pixels, for a window by id.
    glm::vec2 ToPixels(uint32_t windowId, float x, float y, bool normalized) const;
    int FingerPointer(int64_t fingerId, bool allocate);

    Input& _input;
    std::set<int> _keys;
    glm::vec2 _mouseDelta{0.0f};
    int _mouseButtons = 0;
    bool _mouseOnUi = false;
    std::map<int64_t, int> _fingers;
};

} // namespace engine
