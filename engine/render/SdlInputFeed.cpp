/*
 * Each poll drains SDL's event queue into the Input service and the UI's event system, then works
 * out the movement and camera axes from what is held. Key and pad events first change the sets of
 * held keys and buttons and then call Refresh, which recomputes a named button from all its
 * sources, so that order matters. Stick positions are not taken from events but read once a poll
 * in UpdateDeviceState, which also turns pushes of the left stick into menu moves. Mouse and
 * finger positions pass through ToPixels before the UI gets them.
 */
#include "engine/render/SdlInputFeed.h"

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/Window.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <string_view>

namespace engine {
namespace {

struct KeyButton {
    SDL_Scancode key;
    const char* button;
};

// Read both ways: Key goes from a scancode to its names, Refresh from a name to its scancodes.
// WASD is absent because it only feeds the axes, and Tab because Key handles it by itself; the
// arrows are here and in the axes too.
const KeyButton kKeys[] = {
    {SDL_SCANCODE_LSHIFT, "Sprint"},  {SDL_SCANCODE_RSHIFT, "Sprint"},   {SDL_SCANCODE_E, "Action"},
    {SDL_SCANCODE_SPACE, "Action"},   {SDL_SCANCODE_ESCAPE, "Cancel"},   {SDL_SCANCODE_AC_BACK, "Cancel"},
    {SDL_SCANCODE_RETURN, "Submit"},  {SDL_SCANCODE_KP_ENTER, "Submit"}, {SDL_SCANCODE_UP, "NavUp"},
    {SDL_SCANCODE_DOWN, "NavDown"},   {SDL_SCANCODE_LEFT, "NavLeft"},    {SDL_SCANCODE_RIGHT, "NavRight"},
    {SDL_SCANCODE_F11, "Fullscreen"}, {SDL_SCANCODE_J, "LightAttack"},   {SDL_SCANCODE_K, "HeavyAttack"},
    {SDL_SCANCODE_L, "Block"},
};

struct PadButtonName {
    SDL_GameControllerButton button;
    const char* name;
};

// One button may stand here under several names, as A does for Action and Submit, so loops over
// the table must not stop at the first match.
const PadButtonName kPadButtons[] = {
    {SDL_CONTROLLER_BUTTON_A, "Action"},
    {SDL_CONTROLLER_BUTTON_A, "Submit"},
    {SDL_CONTROLLER_BUTTON_B, "Cancel"},
    {SDL_CONTROLLER_BUTTON_START, "Pause"},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, "Sprint"},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, "Sprint"},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, "Block"},
    {SDL_CONTROLLER_BUTTON_X, "LightAttack"},
    {SDL_CONTROLLER_BUTTON_Y, "HeavyAttack"},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, "Sprint"},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, "NavUp"},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, "NavDown"},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, "NavLeft"},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, "NavRight"},
};

// Tab is a move forward or, with Shift held, backward: its own two buttons.
constexpr const char* kTabNext = "NavNext";
constexpr const char* kTabPrevious = "NavPrevious";

// A raw value of 16384 is about 0.5, and (0.5 - 0.2) / 0.8 gives 0.375; the result starts from 0
// at the edge of the dead zone and still reaches 1 at full travel.
float Stick(SDL_GameController* c, SDL_GameControllerAxis axis) {
    float v = float(SDL_GameControllerGetAxis(c, axis)) / 32767.0f;
    // SDL's axes run from -32768 to 32767, so the far negative end would come out just below -1.
    v = std::clamp(v, -1.0f, 1.0f);
    if (std::abs(v) < SdlInputFeed::kDeadZone)
        return 0.0f;
    // Rescaled past the dead zone, so that a small push moves slowly.
    return std::copysign((std::abs(v) - SdlInputFeed::kDeadZone) / (1.0f - SdlInputFeed::kDeadZone), v);
}

} // namespace

// OpenController keeps one open handle per instance id and gives back a second open, so one close
// for each entry balances SDL's count.
SdlInputFeed::~SdlInputFeed() {
    for (auto& [id, pad] : _controllers)
        SDL_GameControllerClose(pad.controller);
}

void SdlInputFeed::Poll() {
    // Motion adds up over the events of one poll; without this reset the camera would go on
    // turning after the mouse stops.
    _mouseDelta = {0.0f, 0.0f};
    // Nothing comes in before the window opens; the driver may still be loading.
    if (SDL_WasInit(SDL_INIT_VIDEO) && !Window::LoadingDriver()) {
        // Controllers open at the second poll with a window: opening them
        // reads SDL's mapping table and looks for devices (about 5 ms), which
        // the first frame (the splash) does not wait for.
        if (!_padsReady && ++_videoPolls >= 2) {
            // Set before the attempt, so a failed start is logged once and not tried again at each
            // poll.
            _padsReady = true;
            // Controllers present now arrive as "added" events, like those plugged in later.
            // A window without focus (the offscreen one has none) still hears them.
            SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
            if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER) && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
                Log::Error("Input: game controllers are not available: {}", SDL_GetError());
        }
        SDL_Event event;
        while (SDL_PollEvent(&event))
            Handle(event);
    }
    // Comes after the queue is drained, so the axes reflect this poll's events; it runs without a
    // window too.
    UpdateDeviceState();
}

void SdlInputFeed::Handle(const SDL_Event& e) {
    switch (e.type) {
    case SDL_QUIT:
        _input.RequestQuit();
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        _input.SetLastDevice(Input::Device::Keyboard);
        // Auto-repeat still marks the keyboard as the last device, but the key is already in the
        // held set.
        if (!e.key.repeat)
            Key(e.key.keysym.scancode, e.type == SDL_KEYDOWN);
        break;
    // Here SDL's "which" is a device index; in the removed and button events it is the joystick
    // instance id that keys _controllers.
    case SDL_CONTROLLERDEVICEADDED:
        OpenController(e.cdevice.which);
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        if (auto it = _controllers.find(e.cdevice.which); it != _controllers.end()) {
            Log::Info("Input: game controller {} unplugged", e.cdevice.which);
            SDL_GameControllerClose(it->second.controller);
            std::set<std::string> names;
            for (const PadButtonName& b : kPadButtons)
                names.insert(b.name);
            for (const std::string& n : it->second.stickMoves)
                names.insert(n);
            // The names are copied out first because stickMoves goes with the pad, and refreshed
            // only after the erase, since Refresh would otherwise still count this pad's held
            // buttons and leave them down.
            _controllers.erase(it);
            for (const std::string& n : names)
                Refresh(n);
        }
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        _input.SetLastDevice(Input::Device::Gamepad);
        PadButton(e.cbutton.which, e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN);
        break;
    case SDL_CONTROLLERAXISMOTION:
        // The limit is 6553 of 32767, so the drift of a resting stick does not take over from the
        // keyboard. The value itself is read later, in UpdateDeviceState.
        if (std::abs(e.caxis.value) > int(kDeadZone * 32767))
            _input.SetLastDevice(Input::Device::Gamepad);
        break;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            if (SDL_Window* w = SDL_GetWindowFromID(e.window.windowID)) {
                int pw = 0, ph = 0;
                SDL_GL_GetDrawableSize(w, &pw, &ph);
                // A size of zero is ignored, so Canvas keeps its last usable size and ToPixels
                // does not scale positions to nothing.
                if (pw > 0 && ph > 0)
                    Canvas::SetScreenSize(pw, ph);
            }
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_FOCUS_LOST:
            _focused = e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            _minimised = true;
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
            _minimised = false;
            break;
        default:
            break;
        }
        // Recomputed after each window event from both flags: a window that has focus but is
        // minimised counts as inactive.
        _input.SetWindowActive(_focused && !_minimised);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID)
            break; // fingers come as finger events
        _input.SetLastDevice(Input::Device::Keyboard);
        glm::vec2 p = ToPixels(e.button.windowID, float(e.button.x), float(e.button.y), false);
        // SDL numbers mouse buttons from 1, so left (1) becomes bit 0 and right (3) bit 2, the
        // layout SDL_BUTTON_LMASK expects.
        int bit = 1 << (e.button.button - 1);
        EventSystem& ui = EventSystem::Current();
        if (e.type == SDL_MOUSEBUTTONDOWN) {
            // Only the first button of a press decides whether the drag belongs to the UI; one
            // pressed in mid-drag does not change it.
            if (_mouseButtons == 0)
                _mouseOnUi = ui.IsPointerOverUi(p);
            _mouseButtons |= bit;
            if (e.button.button == SDL_BUTTON_LEFT)
                ui.PointerDown(p.x, p.y, 0);
        } else {
            _mouseButtons &= ~bit;
            if (e.button.button == SDL_BUTTON_LEFT)
                ui.PointerUp(p.x, p.y, 0);
        }
        break;
    }
    case SDL_MOUSEMOTION: {
        if (e.motion.which == SDL_TOUCH_MOUSEID)
            break;
        _input.SetLastDevice(Input::Device::Keyboard);
        if (_mouseButtons && !_mouseOnUi) {
            // ToPixels has no offset, so the point (1, 1) yields the scale itself: a window 800
            // points wide on a 1600 pixel screen gives 2, and a motion of 5 points counts as 10
            // pixels.
            glm::vec2 scale = ToPixels(e.motion.windowID, 1.0f, 1.0f, false);
            _mouseDelta += glm::vec2(float(e.motion.xrel), float(e.motion.yrel)) * scale;
        }
        glm::vec2 p = ToPixels(e.motion.windowID, float(e.motion.x), float(e.motion.y), false);
        if (_mouseButtons & SDL_BUTTON_LMASK)
            EventSystem::Current().PointerMove(p.x, p.y, 0);
        else
            EventSystem::Current().PointerHover(p.x, p.y);
        break;
    }
    case SDL_MOUSEWHEEL: {
        int x = 0, y = 0;
        SDL_GetMouseState(&x, &y);
        glm::vec2 p = ToPixels(e.wheel.windowID, float(x), float(y), false);
        float dy = e.wheel.preciseY;
        // SDL reports flipped scrolling with the sign reversed; negating it gives dy one meaning
        // for both settings.
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
            dy = -dy;
        EventSystem::Current().Scroll(p.x, p.y, dy);
        break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        _input.SetLastDevice(Input::Device::Touch);
        glm::vec2 p = ToPixels(e.tfinger.windowID, e.tfinger.x, e.tfinger.y, true);
        // Only a finger going down may take a new pointer id; a motion or lift of an unknown
        // finger gets -1 and is dropped.
        int id = FingerPointer(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
        if (id < 0)
            break;
        EventSystem& ui = EventSystem::Current();
        if (e.type == SDL_FINGERDOWN)
            ui.PointerDown(p.x, p.y, id);
        else if (e.type == SDL_FINGERMOTION)
            ui.PointerMove(p.x, p.y, id);
        else {
            ui.PointerUp(p.x, p.y, id);
            // Frees the pointer id for the next touch, after the UI has had its release.
            _fingers.erase(e.tfinger.fingerId);
        }
        break;
    }
    default:
        break;
    }
}

void SdlInputFeed::OpenController(int deviceIndex) {
    SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
    if (!c) {
        Log::Error("Input: cannot open game controller {}: {}", deviceIndex, SDL_GetError());
        return;
    }
    int32_t id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
    if (_controllers.count(id)) {
        SDL_GameControllerClose(c); // already open: SDL counts the opens
        return;
    }
    const char* name = SDL_GameControllerName(c);
    Log::Info("Input: game controller {} plugged in: {}", id, name ? name : "unnamed");
    _controllers[id].controller = c;
    // Plugged in to be played with: the menus show their focus at once.
    _input.SetLastDevice(Input::Device::Gamepad);
}

void SdlInputFeed::Key(int scancode, bool down) {
    if (down)
        _keys.insert(scancode);
    else
        _keys.erase(scancode);
    if (scancode == SDL_SCANCODE_TAB) {
        bool shift = _keys.count(SDL_SCANCODE_LSHIFT) || _keys.count(SDL_SCANCODE_RSHIFT);
        _input.SetDeviceButton(shift ? kTabPrevious : kTabNext, down);
        // Shift may change while Tab is held. Press Shift+Tab, let go of Shift, then of Tab: the
        // line above releases NavNext, and this one releases the NavPrevious that was really down.
        if (!down)
            _input.SetDeviceButton(shift ? kTabNext : kTabPrevious, false);
        return;
    }
    for (const KeyButton& k : kKeys)
        if (k.key == scancode)
            Refresh(k.button);
}

void SdlInputFeed::PadButton(int32_t pad, int button, bool down) {
    // Buttons of a pad that did not open, or is already gone, have no entry and are ignored.
    auto it = _controllers.find(pad);
    if (it == _controllers.end())
        return;
    if (down)
        it->second.buttons.insert(button);
    else
        it->second.buttons.erase(button);
    for (const PadButtonName& b : kPadButtons)
        if (b.button == button)
            Refresh(b.name);
}

// A device button is down while any key, pad button or stick move of it is.
void SdlInputFeed::Refresh(const std::string& button) {
    // Worked out afresh from the held sets instead of counting presses: with both Shift keys down,
    // releasing the left one keeps Sprint down because the right one is still in _keys.
    bool any = false;
    for (const KeyButton& k : kKeys)
        any = any || (button == k.button && _keys.count(k.key));
    for (auto& [id, pad] : _controllers) {
        for (const PadButtonName& b : kPadButtons)
            any = any || (button == b.name && pad.buttons.count(b.button));
        any = any || pad.stickMoves.count(button);
    }
    _input.SetDeviceButton(button, any);
}

void SdlInputFeed::StickMoves(Pad& pad, glm::vec2 stick) {
    // Pushed past the first mark a stick moves the focus once; it has to come
    // back inside the second before it moves it again.
    constexpr float kPush = 0.6f, kBack = 0.3f;
    const struct {
        const char* name;
        float value;
    } moves[] = {{"NavRight", stick.x}, {"NavLeft", -stick.x}, {"NavUp", stick.y}, {"NavDown", -stick.y}};
    // Values arrive already rescaled by Stick, so 0.6 is about 0.68 of the real travel and 0.3
    // about 0.44. Each direction is tracked by itself: a push of (0.7, 0.7) holds NavRight and
    // NavUp together, and a flick from right to left releases one and presses the other in the
    // same call.
    for (const auto& m : moves) {
        bool held = pad.stickMoves.count(m.name) > 0;
        if (!held && m.value > kPush) {
            pad.stickMoves.insert(m.name);
            Refresh(m.name);
        } else if (held && m.value < kBack) {
            pad.stickMoves.erase(m.name);
            Refresh(m.name);
        }
    }
}

void SdlInputFeed::UpdateDeviceState() {
    // Two keys for one direction still count as 1, and opposite directions cancel out to 0.
    auto held = [this](SDL_Scancode a, SDL_Scancode b) {
        return _keys.count(a) || _keys.count(b) ? 1.0f : 0.0f;
    };
    glm::vec2 move{held(SDL_SCANCODE_D, SDL_SCANCODE_RIGHT) - held(SDL_SCANCODE_A, SDL_SCANCODE_LEFT),
                   held(SDL_SCANCODE_W, SDL_SCANCODE_UP) - held(SDL_SCANCODE_S, SDL_SCANCODE_DOWN)};
    // Screen y runs down; the axes run up.
    glm::vec2 turn{_mouseDelta.x * Input::kMouseSensitivity, -_mouseDelta.y * Input::kMouseSensitivity};
    for (auto& [id, pad] : _controllers) {
        SDL_GameController* c = pad.controller;
        // SDL's stick y grows downwards, so it is negated to make up positive, as W does.
        glm::vec2 left{Stick(c, SDL_CONTROLLER_AXIS_LEFTX), -Stick(c, SDL_CONTROLLER_AXIS_LEFTY)};
        move += left;
        turn += glm::vec2(Stick(c, SDL_CONTROLLER_AXIS_RIGHTX), -Stick(c, SDL_CONTROLLER_AXIS_RIGHTY)) *
                kStickTurn;
        StickMoves(pad, left);
    }
    _input.SetDeviceAxis("Horizontal", move.x);
    _input.SetDeviceAxis("Vertical", move.y);
    _input.SetDeviceAxis("Mouse X", turn.x);
    _input.SetDeviceAxis("Mouse Y", turn.y);
}

glm::vec2 SdlInputFeed::ToPixels(uint32_t windowId, float x, float y, bool normalized) const {
    glm::vec2 screen = Canvas::ScreenSize();
    SDL_Window* w = SDL_GetWindowFromID(windowId);
    // Fingers come as fractions of the window: (0.5, 0.25) on a 1600x900 screen is (800, 225).
    if (normalized)
        return {x * screen.x, y * screen.y};
    int ww = 0, wh = 0;
    if (w)
        SDL_GetWindowSize(w, &ww, &wh);
    // Without a window, or with one of no size, the point is passed on unscaled, which avoids a
    // division by zero.
    if (ww <= 0 || wh <= 0)
        return {x, y};
    // Window points to drawable pixels (they differ on high-density screens).
    return {x * screen.x / float(ww), y * screen.y / float(wh)};
}

int SdlInputFeed::FingerPointer(int64_t fingerId, bool allocate) {
    if (auto it = _fingers.find(fingerId); it != _fingers.end())
        return it->second;
    if (!allocate)
        return -1;
    // The smallest free pointer id, so ids stay small however many touches come and go.
    int id = 1;
    // With ids 1 and 3 in use the next finger gets 2; counting starts at 1 because the mouse is
    // pointer 0.
    while (std::any_of(_fingers.begin(), _fingers.end(), [id](const auto& f) { return f.second == id; }))
        ++id;
    _fingers[fingerId] = id;
    return id;
}

} // namespace engine
