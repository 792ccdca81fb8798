#include "engine/render/SdlInputFeed.h"

#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"

#include <SDL.h>
#include <algorithm>
#include <string_view>

namespace engine {
namespace {

struct KeyButton {
    SDL_Scancode key;
    const char* button;
};

const KeyButton kButtons[] = {
    {SDL_SCANCODE_LSHIFT, "Sprint"}, {SDL_SCANCODE_RSHIFT, "Sprint"}, {SDL_SCANCODE_E, "Action"},
    {SDL_SCANCODE_SPACE, "Action"},  {SDL_SCANCODE_ESCAPE, "Cancel"}, {SDL_SCANCODE_AC_BACK, "Cancel"},
};

} // namespace

void SdlInputFeed::Poll() {
    _mouseDelta = {0.0f, 0.0f};
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        SDL_Event event;
        while (SDL_PollEvent(&event))
            Handle(event);
    }
    UpdateDeviceState();
}

void SdlInputFeed::Handle(const SDL_Event& e) {
    switch (e.type) {
    case SDL_QUIT:
        _input.RequestQuit();
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (!e.key.repeat)
            Key(e.key.keysym.scancode, e.type == SDL_KEYDOWN);
        break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            if (SDL_Window* w = SDL_GetWindowFromID(e.window.windowID)) {
                int pw = 0, ph = 0;
                SDL_GL_GetDrawableSize(w, &pw, &ph);
                if (pw > 0 && ph > 0)
                    Canvas::SetScreenSize(pw, ph);
            }
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID)
            break; // fingers come as finger events
        glm::vec2 p = ToPixels(e.button.windowID, float(e.button.x), float(e.button.y), false);
        int bit = 1 << (e.button.button - 1);
        EventSystem& ui = EventSystem::Current();
        if (e.type == SDL_MOUSEBUTTONDOWN) {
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
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID)
            break;
        if (_mouseButtons && !_mouseOnUi) {
            glm::vec2 scale = ToPixels(e.motion.windowID, 1.0f, 1.0f, false);
            _mouseDelta += glm::vec2(float(e.motion.xrel), float(e.motion.yrel)) * scale;
        }
        if (_mouseButtons & SDL_BUTTON_LMASK) {
            glm::vec2 p = ToPixels(e.motion.windowID, float(e.motion.x), float(e.motion.y), false);
            EventSystem::Current().PointerMove(p.x, p.y, 0);
        }
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        glm::vec2 p = ToPixels(e.tfinger.windowID, e.tfinger.x, e.tfinger.y, true);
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
            _fingers.erase(e.tfinger.fingerId);
        }
        break;
    }
    default:
        break;
    }
}

void SdlInputFeed::Key(int scancode, bool down) {
    if (down)
        _keys.insert(scancode);
    else
        _keys.erase(scancode);
    for (const KeyButton& k : kButtons)
        if (k.key == scancode) {
            bool any = false;
            for (const KeyButton& other : kButtons)
                any = any || (std::string_view(other.button) == k.button && _keys.count(other.key));
            _input.SetDeviceButton(k.button, any);
        }
}

void SdlInputFeed::UpdateDeviceState() {
    auto held = [this](SDL_Scancode a, SDL_Scancode b) {
        return _keys.count(a) || _keys.count(b) ? 1.0f : 0.0f;
    };
    _input.SetDeviceAxis("Horizontal",
                         held(SDL_SCANCODE_D, SDL_SCANCODE_RIGHT) - held(SDL_SCANCODE_A, SDL_SCANCODE_LEFT));
    _input.SetDeviceAxis("Vertical",
                         held(SDL_SCANCODE_W, SDL_SCANCODE_UP) - held(SDL_SCANCODE_S, SDL_SCANCODE_DOWN));
    // Screen y runs down; the axis runs up.
    _input.SetDeviceAxis("Mouse X", _mouseDelta.x * Input::kMouseSensitivity);
    _input.SetDeviceAxis("Mouse Y", -_mouseDelta.y * Input::kMouseSensitivity);
}

glm::vec2 SdlInputFeed::ToPixels(uint32_t windowId, float x, float y, bool normalized) const {
    glm::vec2 screen = Canvas::ScreenSize();
    SDL_Window* w = SDL_GetWindowFromID(windowId);
    if (normalized)
        return {x * screen.x, y * screen.y};
    int ww = 0, wh = 0;
    if (w)
        SDL_GetWindowSize(w, &ww, &wh);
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
    while (std::any_of(_fingers.begin(), _fingers.end(), [id](const auto& f) { return f.second == id; }))
        ++id;
    _fingers[fingerId] = id;
    return id;
}

} // namespace engine
