/*
 * Merges what code, the devices and the on-screen controls report into named axes and buttons, and
 * turns button changes into per-frame presses and releases. Button setters only mark a change as
 * pending. Once per frame, Frame polls the feed, BeginFrame stamps the pending changes with the
 * new frame number, and the listeners run. The button getters compare those stamps with the
 * current frame number, while axis values that are set, unlike drag distances, can be read at
 * once.
 */
#include "engine/input/Input.h"

#include "engine/core/World.h"
#include "engine/input/InputFeed.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// A function-local static is built on first use, so a maker can be set before any world exists;
// every world's service shares it.
Input::FeedMaker& TheFeedMaker() {
    static Input::FeedMaker maker;
    return maker;
}

} // namespace

Input::Input() {
    World::Current().AddSystem(FramePhase::Input, [this] { Frame(); });
}

// Defined here because the unique_ptr to the feed needs the complete InputFeed type to delete it.
Input::~Input() = default;

void Input::SetFeedMaker(FeedMaker maker) {
    TheFeedMaker() = std::move(maker);
}

Input& Input::Current() {
    return World::Current().Service<Input>();
}

float Input::GetAxis(std::string_view name) {
    Input& in = Current();
    auto it = in._axes.find(std::string(name));
    if (it == in._axes.end())
        return 0.0f;
    const Axis& a = it->second;
    float v = a.code + a.device + a.screen + a.delta;
    // Movement axes are a direction; the mouse axes are a distance.
    if (name == "Horizontal" || name == "Vertical")
        v = std::clamp(v, -1.0f, 1.0f);
    return v;
}

bool Input::GetButton(std::string_view name) {
    Input& in = Current();
    auto it = in._buttons.find(std::string(name));
    // The stamp test makes a tap pressed and released between two frames read as held for one
    // frame. A stamp of 0 means never pressed, so frame 0 must not match it.
    return it != in._buttons.end() && (it->second.held || (in._frame && it->second.downFrame == in._frame));
}

bool Input::GetButtonDown(std::string_view name) {
    Input& in = Current();
    auto it = in._buttons.find(std::string(name));
    return it != in._buttons.end() && in._frame && it->second.downFrame == in._frame;
}

bool Input::GetButtonUp(std::string_view name) {
    Input& in = Current();
    auto it = in._buttons.find(std::string(name));
    return it != in._buttons.end() && in._frame && it->second.upFrame == in._frame;
}

void Input::SetAxis(std::string_view name, float value) {
    Current()._axes[std::string(name)].code = std::isfinite(value) ? value : 0.0f;
}

void Input::SetButton(std::string_view name, bool down) {
    Input& in = Current();
    Button& b = in.ButtonNamed(name);
    in.Change(b, b.code, down);
}

// Clears only the press stamp: a button still down keeps reading true in GetButton.
void Input::Consume(std::string_view name) {
    Input& in = Current();
    if (auto it = in._buttons.find(std::string(name));
        it != in._buttons.end() && it->second.downFrame == in._frame)
        it->second.downFrame = 0;
}

bool Input::QuitRequested() {
    return Current()._quit;
}

void Input::DropQuitRequest() {
    Current()._quit = false;
}

Input::Device Input::LastDevice() {
    return Current()._lastDevice;
}

bool Input::WindowActive() {
    return Current()._windowActive;
}

void Input::SetScreenAxis(std::string_view name, float value) {
    Current()._axes[std::string(name)].screen = std::isfinite(value) ? value : 0.0f;
}

void Input::SetScreenButton(std::string_view name, bool down) {
    Input& in = Current();
    Button& b = in.ButtonNamed(name);
    in.Change(b, b.screen, down);
}

void Input::AddScreenAxisDelta(std::string_view name, float amount) {
    if (std::isfinite(amount))
        Current()._axes[std::string(name)].pendingDelta += amount;
}

void Input::SetDeviceAxis(std::string_view name, float value) {
    _axes[std::string(name)].device = std::isfinite(value) ? value : 0.0f;
}

void Input::SetDeviceButton(std::string_view name, bool down) {
    Button& b = ButtonNamed(name);
    Change(b, b.device, down);
}

Input::Button& Input::ButtonNamed(std::string_view name) {
    return _buttons[std::string(name)];
}

// Edges come from the three sources combined: if code holds a button, a device press and release
// of it marks nothing. The source must be one of b's own flags, or before and after would be
// equal.
void Input::Change(Button& b, bool& source, bool down) {
    bool before = b.code || b.device || b.screen;
    source = down;
    bool after = b.code || b.device || b.screen;
    if (!before && after)
        b.pendingPress = true;
    if (before && !after)
        b.pendingRelease = true;
}

void Input::BeginFrame() {
    ++_frame;
    for (auto& [name, b] : _buttons) {
        if (b.pendingPress)
            b.downFrame = _frame;
        if (b.pendingRelease)
            b.upFrame = _frame;
        b.pendingPress = b.pendingRelease = false;
        b.held = b.code || b.device || b.screen;
    }
    for (auto& [name, a] : _axes) {
        // Drags of 3 and 4 between frames read as 7 for one frame, then 0.
        a.delta = a.pendingDelta;
        a.pendingDelta = 0.0f;
    }
}

void Input::Frame() {
    // Device events first: an on-screen button pressed by them counts this frame.
    if (!_feed && TheFeedMaker())
        _feed = TheFeedMaker()(*this);
    if (_feed)
        _feed->Poll();
    BeginFrame();
    for (const auto& listener : _listeners)
        listener();
}

} // namespace engine
