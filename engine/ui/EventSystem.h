#pragma once

#include "engine/core/Ref.h"
#include "engine/ui/ButtonInfo.h"
#include "engine/ui/PointerEvent.h"
#include "engine/ui/UiDrawItem.h"
#include "engine/ui/UiRect.h"

#include <functional>
#include <glm/vec2.hpp>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

namespace engine {

class Component;
class GameObject;
class Graphic;

// Routes pointers (mouse and fingers, each by its id) to the UI: a per-world
// service fed in screen pixels with the origin top-left. A press goes to the
// top-most raycast target under it (later canvas layers by sort order, later
// siblings and deeper children first) and from there up to the nearest
// object that handles presses; a release on that same object is a click.
// Drags go to the nearest drag handler at or above the press.
class EventSystem {
public:
    // Pixels a pointer moves before a drag begins.
    float dragThreshold = 10.0f;

    // Also starts the keyboard and controller navigation of this world's UI.
    EventSystem();

    void PointerDown(float x, float y, int pointerId = 0);
    void PointerMove(float x, float y, int pointerId = 0);
    void PointerUp(float x, float y, int pointerId = 0);
    // The mouse moved with no button down: what it is over is highlighted.
    void PointerHover(float x, float y);
    // A mouse wheel turned over the UI: the scroll view under it scrolls
    // (positive is away from the player, towards the start of the list).
    void Scroll(float x, float y, float wheelSteps);

    // The control the keyboard and controllers act on, or null.
    GameObject* Focused() const;
    void SetFocus(GameObject* go);
    // Hovered by the mouse or focused.
    bool IsHighlighted(const GameObject* go) const;
    // Presses and releases a pointer at the centre of a shown control.
    void Press(const UiRect& screenRect);

    // The top-most raycast target under a screen point, or null.
    Graphic* Raycast(glm::vec2 screenPoint) const;
    // The same in a draw list already made, for many points over one layout.
    static Graphic* Raycast(const std::vector<UiDrawItem>& items, glm::vec2 screenPoint);
    bool IsPointerOverUi(glm::vec2 screenPoint) const { return Raycast(screenPoint) != nullptr; }
    bool IsPointerDown(int pointerId = 0) const;
    // The object a pointer pressed, while it is down and not taken by a drag.
    GameObject* PressedObject(int pointerId = 0) const;

    // Buttons that are shown and interactable, in draw order.
    std::vector<ButtonInfo> ShownButtons() const;
    // A shown button by object name, a reachable one first.
    std::optional<ButtonInfo> FindButtonByName(std::string_view name) const;
    // Presses and releases a pointer at the centre of the named button;
    // false (logged) when no such button is shown or something covers it.
    bool ClickButton(std::string_view name);

    static EventSystem& Current();

private:
    struct Pointer {
        PointerEvent event;
        Ref<GameObject> pressed;
        Ref<GameObject> drag;
        bool down = false;
        bool dragging = false;
    };
    GameObject* PressReceiver(glm::vec2 screenPoint) const;
    static GameObject* PressReceiver(const std::vector<UiDrawItem>& items, glm::vec2 screenPoint);
    void Move(Pointer& p, glm::vec2 position);
    template <class I>
    void Send(GameObject* target, const char* what, const std::function<void(I&)>& call);

    std::map<int, Pointer> _pointers;
    Ref<GameObject> _hovered;
    Ref<GameObject> _focused;
};

} // namespace engine
