/*
 * Turns raw pointer input into handler calls on UI objects. Each pointer id has a state record
 * that a press fills, moves update and a release clears; the moves may turn the press into a drag.
 * Targets come from a raycast over the screen's draw list followed by a walk up the parents, and
 * calls reach the components through one guarded dispatch. Button lookup and scripted clicks reuse
 * that same route, so what they report matches what a real pointer would hit. Hover and focus are
 * kept apart from the presses and feed only the highlight.
 */
#include "engine/ui/EventSystem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/IDragHandler.h"
#include "engine/ui/IPointerClickHandler.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/ui/IPointerUpHandler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiNavigator.h"
#include "engine/ui/UiScreen.h"

#include <exception>

namespace engine {
namespace {

// The pointer that ClickButton uses, apart from any real one.
constexpr int kScriptedPointer = -1;

// Behaviours must be active and enabled; other components have no such switch here and count as
// usable while their object is active in the hierarchy.
bool Usable(const Component& c) {
    if (!c.IsAlive())
        return false;
    if (auto* b = dynamic_cast<const Behaviour*>(&c))
        return b->IsActiveAndEnabled();
    return c.GetGameObject()->ActiveInHierarchy();
}

template <class I>
bool Handles(const GameObject& go) {
    for (auto& c : go.Components())
        if (dynamic_cast<I*>(c.get()) && Usable(*c))
            return true;
    return false;
}

// The nearest object at or above this one, within its UI tree, with a handler of I.
template <class I>
GameObject* HandlerAbove(GameObject* go) {
    // The walk ends at the first object without a RectTransform, so a press on the UI is not
    // passed to a handler on an ordinary object above the tree.
    for (; go && go->GetComponent<RectTransform>(); go = go->Parent())
        if (Handles<I>(*go))
            return go;
    return nullptr;
}

} // namespace

// The listener captures nothing, so it holds no pointer to this EventSystem.
EventSystem::EventSystem() {
    Input::Current().AddFrameListener([] { UiNavigator::Frame(); });
}

template <class I>
void EventSystem::Send(GameObject* target, const char* what, const std::function<void(I&)>& call) {
    if (!target || !target->IsAlive())
        return;
    // Collected first: a handler may add or remove components.
    std::vector<Ref<Component>> handlers;
    for (auto& c : target->Components())
        if (dynamic_cast<I*>(c.get()) && Usable(*c))
            handlers.emplace_back(c.get());
    // Checked again just before each call, because an earlier handler in this loop may have
    // destroyed or disabled a later one.
    for (const Ref<Component>& h : handlers) {
        Component* c = h.Get();
        if (!c || !Usable(*c))
            continue;
        // The try is inside the loop so that one throwing handler does not keep the rest from
        // being called. Only exceptions derived from std::exception are caught here.
        try {
            // The cast cannot yield null: the component passed the same cast when it was
            // collected.
            call(*dynamic_cast<I*>(c));
        } catch (const std::exception& e) {
            Log::Error("UI: {} on '{}' failed: {}", what, target->Path(), e.what());
        }
    }
}

Graphic* EventSystem::Raycast(glm::vec2 p) const {
    return Raycast(UiScreen::Current().DrawList(), p);
}

Graphic* EventSystem::Raycast(const std::vector<UiDrawItem>& items, glm::vec2 p) {
    // The list is in draw order, so walking it backwards meets the top-most graphic first. The
    // clip test drops points where a mask hides the graphic, even if its own rect contains them.
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        if (it->graphic->raycastTarget && it->screenRect.Contains(p) && it->clip.Contains(p))
            return it->graphic;
    return nullptr;
}

GameObject* EventSystem::PressReceiver(glm::vec2 screenPoint) const {
    return PressReceiver(UiScreen::Current().DrawList(), screenPoint);
}

GameObject* EventSystem::PressReceiver(const std::vector<UiDrawItem>& items, glm::vec2 screenPoint) {
    Graphic* hit = Raycast(items, screenPoint);
    GameObject* go = hit ? hit->GetGameObject() : nullptr;
    // Click handlers are looked for only when no object on the way up handles pointer down.
    if (GameObject* down = HandlerAbove<IPointerDownHandler>(go))
        return down;
    return HandlerAbove<IPointerClickHandler>(go);
}

void EventSystem::PointerDown(float x, float y, int pointerId) {
    glm::vec2 at{x, y};
    if (IsPointerDown(pointerId)) {
        // The release of the last press was lost: it happened where the pointer was last seen.
        glm::vec2 last = _pointers[pointerId].event.position;
        PointerUp(last.x, last.y, pointerId);
    }
    Pointer& p = _pointers[pointerId];
    p = {};
    p.down = true;
    p.event = {pointerId, at, at, glm::vec2(0.0f)};
    Graphic* hit = Raycast(at);
    // The press and drag targets are found separately from the same hit, so a drag handler can
    // receive drags even when nothing there takes the press.
    p.pressed = PressReceiver(at);
    p.drag = HandlerAbove<IDragHandler>(hit ? hit->GetGameObject() : nullptr);
    // Handlers get a copy, so the event they see stays the same if a handler feeds this pointer
    // again.
    PointerEvent e = p.event;
    Send<IPointerDownHandler>(p.pressed.Get(), "pointer down",
                              [&](IPointerDownHandler& h) { h.OnPointerDown(e); });
}

void EventSystem::PointerMove(float x, float y, int pointerId) {
    auto it = _pointers.find(pointerId);
    if (it != _pointers.end() && it->second.down)
        Move(it->second, {x, y});
}

// Updates the event, then starts or continues a drag. The position is stored even when the
// threshold is not reached yet, so delta covers one step while pressPosition keeps measuring the
// whole way from the press.
void EventSystem::Move(Pointer& p, glm::vec2 position) {
    p.event.delta = position - p.event.position;
    p.event.position = position;
    PointerEvent e = p.event;
    if (!p.dragging && p.drag) {
        // One usable handler that declines the threshold is enough to start the drag at the first
        // movement.
        bool threshold = true;
        for (auto& c : p.drag->Components())
            if (auto* d = dynamic_cast<IDragHandler*>(c.get()); d && Usable(*c))
                threshold = threshold && d->UsesDragThreshold();
        glm::vec2 moved = position - p.event.pressPosition;
        // Squared lengths avoid a root. With a threshold of 10, a move of (6, 7) gives 85 < 100
        // and waits; (6, 8) gives 100 and begins the drag.
        if (threshold && moved.x * moved.x + moved.y * moved.y < dragThreshold * dragThreshold)
            return;
        p.dragging = true;
        if (p.pressed && p.pressed != p.drag) {
            // The drag takes the pointer over: the pressed object is let go, unclicked.
            GameObject* pressed = p.pressed.Get();
            // Cleared before the call, so PressedObject already returns null inside the handler
            // and the later release cannot count as a click.
            p.pressed.Reset();
            Send<IPointerUpHandler>(pressed, "pointer up", [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
        }
        Send<IDragHandler>(p.drag.Get(), "begin drag", [&](IDragHandler& h) { h.OnBeginDrag(e); });
    }
    // Not an else: the movement that begins a drag is also delivered as its first OnDrag.
    if (p.dragging)
        Send<IDragHandler>(p.drag.Get(), "drag", [&](IDragHandler& h) { h.OnDrag(e); });
}

// Order matters: a last move, then pointer up, click and end drag. A release without a press is
// ignored.
void EventSystem::PointerUp(float x, float y, int pointerId) {
    auto it = _pointers.find(pointerId);
    if (it == _pointers.end() || !it->second.down)
        return;
    glm::vec2 at{x, y};
    // A release elsewhere than the last known position counts as movement first, so it can still
    // begin a drag and cancel the click.
    if (at != it->second.event.position)
        Move(it->second, at);
    // The state is copied and cleared before any handler runs, so handlers find the pointer
    // already up and may start a new press with the same id.
    Pointer p = it->second;
    it->second = {};
    PointerEvent e = p.event;
    GameObject* pressed = p.pressed.Get();
    // Decided before the up handlers run, since they may move or hide objects and change what lies
    // under the point.
    bool click = pressed && PressReceiver(at) == pressed;
    Send<IPointerUpHandler>(pressed, "pointer up", [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
    if (click)
        Send<IPointerClickHandler>(p.pressed.Get(), "click",
                                   [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
    if (p.dragging)
        Send<IDragHandler>(p.drag.Get(), "end drag", [&](IDragHandler& h) { h.OnEndDrag(e); });
}

// Released pointers stay in the map with down false, so finding an entry is not enough.
bool EventSystem::IsPointerDown(int pointerId) const {
    auto it = _pointers.find(pointerId);
    return it != _pointers.end() && it->second.down;
}

GameObject* EventSystem::PressedObject(int pointerId) const {
    auto it = _pointers.find(pointerId);
    return it != _pointers.end() && it->second.down ? it->second.pressed.Get() : nullptr;
}

// Works in two passes: collects the buttons from the layout, then tests each one against a single
// draw list instead of building one per button.
std::vector<ButtonInfo> EventSystem::ShownButtons() const {
    std::vector<ButtonInfo> out;
    std::vector<Button*> buttons;
    UiScreen::Current().VisitShown(
        [&](GameObject& go, RectTransform&, const UiRect& rect, const UiRect& clip) {
            buttons.clear();
            go.GetComponents(buttons);
            for (Button* b : buttons) {
                if (!b->IsInteractable())
                    continue;
                ButtonInfo info;
                info.button = b;
                info.name = go.name;
                info.path = go.Path();
                if (Text* t = go.GetComponentInChildren<Text>())
                    info.label = t->text;
                // Only the visible part counts: a button spanning x 0 to 100 but clipped at 40 is
                // tested and pressed at x 20, not 50.
                info.screenRect = rect.Intersect(clip);
                out.push_back(std::move(info));
            }
        });
    const std::vector<UiDrawItem> items = UiScreen::Current().DrawList();
    for (ButtonInfo& info : out)
        info.reachable = !info.screenRect.Empty() &&
                         PressReceiver(items, info.screenRect.Center()) == info.button->GetGameObject();
    return out;
}

std::optional<ButtonInfo> EventSystem::FindButtonByName(std::string_view name) const {
    std::optional<ButtonInfo> found;
    // The first match is kept unless it is unreachable and a later one of the same name is
    // reachable.
    for (ButtonInfo& info : ShownButtons())
        if (info.name == name && (!found || (info.reachable && !found->reachable)))
            found = std::move(info);
    return found;
}

// True means the press and release were sent; an exception in a handler is logged by Send and does
// not change the result.
bool EventSystem::ClickButton(std::string_view name) {
    std::optional<ButtonInfo> info = FindButtonByName(name);
    if (!info) {
        Log::Error("UI: no shown button '{}' to click", name);
        return false;
    }
    if (!info->reachable) {
        Log::Error("UI: button '{}' is covered or clipped", info->path);
        return false;
    }
    Press(info->screenRect);
    return true;
}

// Down and up share one point, so no movement occurs and no drag can begin. Whatever is top-most
// at the centre gets the press; callers needing a certain target must check that first, as
// ClickButton does.
void EventSystem::Press(const UiRect& screenRect) {
    glm::vec2 at = screenRect.Center();
    PointerDown(at.x, at.y, kScriptedPointer);
    PointerUp(at.x, at.y, kScriptedPointer);
}

void EventSystem::PointerHover(float x, float y) {
    // Uses the press lookup so that the highlight falls on the object a press would go to.
    _hovered = PressReceiver({x, y});
}

void EventSystem::Scroll(float x, float y, float wheelSteps) {
    // Canvas units per step of the wheel.
    constexpr float kStep = 60.0f;
    Graphic* hit = Raycast({x, y});
    // Only the nearest enabled ScrollRect scrolls. Two steps give (0, -120) for a vertical one and
    // (120, 0) otherwise.
    for (GameObject* go = hit ? hit->GetGameObject() : nullptr; go; go = go->Parent())
        if (auto* scroll = go->GetComponent<ScrollRect>(); scroll && scroll->IsActiveAndEnabled()) {
            // Towards the start: the top of a list, the left end of a row.
            if (scroll->vertical)
                scroll->ScrollBy({0.0f, -wheelSteps * kStep});
            else
                scroll->ScrollBy({wheelSteps * kStep, 0.0f});
            return;
        }
}

GameObject* EventSystem::Focused() const {
    return _focused.Get();
}

void EventSystem::SetFocus(GameObject* go) {
    _focused = go;
}

bool EventSystem::IsHighlighted(const GameObject* go) const {
    // Without this test, null would match an empty focus or hover and count as highlighted.
    if (!go)
        return false;
    if (_focused.Get() == go)
        return true;
    // Hover counts while no button is down; a press shows its own look.
    return _hovered.Get() == go && !IsPointerDown(0);
}

EventSystem& EventSystem::Current() {
    return World::Current().Service<EventSystem>();
}

} // namespace engine
