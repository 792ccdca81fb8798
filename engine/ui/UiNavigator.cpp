/*
 * Turns keyboard and controller buttons into focus moves and presses on the UI. Frame gathers the
 * reachable controls anew each time, so a focus whose control was hidden, covered or disabled is
 * noticed and dropped. It then handles at most one thing, in a fixed order: cancel, the joystick
 * screen, moving the focus or a slider, and last submit. Targets come in draw order, which both
 * the cancel search and the default choice rely on.
 */
#include "engine/ui/UiNavigator.h"

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/OnScreenJoystick.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiScreen.h"
#include "engine/ui/UiSounds.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

bool PlayScreenShown() {
    bool shown = false;
    // The callback cannot end the visit, so once a joystick is found the flag just skips further
    // lookups.
    UiScreen::Current().VisitShown([&](GameObject& go, RectTransform&, const UiRect&, const UiRect&) {
        if (!shown)
            if (auto* stick = go.GetComponent<OnScreenJoystick>(); stick && stick->IsActiveAndEnabled())
                shown = true;
    });
    return shown;
}

int IndexOf(const std::vector<UiNavigator::Target>& targets, const GameObject* go) {
    for (size_t i = 0; i < targets.size(); ++i)
        if (targets[i].selectable->GetGameObject() == go)
            return int(i);
    return -1;
}

// Where the focus starts: the control nearest the middle of the screen
// (a menu's main button), the earliest drawn of equals.
int Default(const std::vector<UiNavigator::Target>& targets) {
    glm::vec2 middle = Canvas::ScreenSize() * 0.5f;
    int best = -1;
    float bestDistance = 0.0f;
    for (size_t i = 0; i < targets.size(); ++i) {
        glm::vec2 d = targets[i].rect.Center() - middle;
        float distance = d.x * d.x + d.y * d.y;
        // Distances are squared, and a later control must win by more than 1, so rounding noise
        // between equally near controls does not beat the earlier one.
        if (best < 0 || distance < bestDistance - 1.0f) {
            best = int(i);
            bestDistance = distance;
        }
    }
    return best;
}

// Reading order: rows from the top, left to right within a row.
std::vector<int> ReadingOrder(const std::vector<UiNavigator::Target>& targets) {
    std::vector<int> order(targets.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const UiRect &ra = targets[size_t(a)].rect, &rb = targets[size_t(b)].rect;
        float rowA = ra.Center().y, rowB = rb.Center().y;
        // Rows are told apart by half the smaller height: for controls 40 and 60 tall, centres 15
        // pixels apart share a row, while 25 apart do not.
        float tolerance = std::min(ra.height, rb.height) * 0.5f;
        if (std::abs(rowA - rowB) > tolerance)
            return rowA < rowB;
        return ra.Center().x < rb.Center().x;
    });
    return order;
}

} // namespace

std::vector<UiNavigator::Target> UiNavigator::Targets() {
    std::vector<Target> out;
    std::vector<Selectable*> found;
    UiScreen::Current().VisitShown(
        [&](GameObject& go, RectTransform&, const UiRect& rect, const UiRect& clip) {
            found.clear();
            go.GetComponents(found);
            for (Selectable* s : found)
                if (s->navigable && s->IsInteractable())
                    out.push_back({Ref<Selectable>(s), rect.Intersect(clip)});
        });
    // Only what a press at its centre would reach: nothing covered or clipped away.
    if (out.empty())
        return out;
    // The list is needed only for the hit test, so it is not fetched when there are no candidates.
    const std::vector<UiDrawItem> items = UiScreen::Current().DrawList();
    std::erase_if(out, [&](const Target& t) {
        if (t.rect.Empty())
            return true;
        Graphic* hit = EventSystem::Raycast(items, t.rect.Center());
        // The hit is often a child such as a label, so its ancestors are searched for the control.
        // A hit that belongs to something else means the control is covered.
        for (GameObject* go = hit ? hit->GetGameObject() : nullptr; go; go = go->Parent())
            if (go == t.selectable->GetGameObject())
                return false;
        return true;
    });
    return out;
}

int UiNavigator::Nearest(const std::vector<Target>& targets, glm::vec2 from, glm::vec2 dir) {
    int best = -1;
    float bestScore = 0.0f;
    for (size_t i = 0; i < targets.size(); ++i) {
        glm::vec2 d = targets[i].rect.Center() - from;
        // For a unit dir these are the distance ahead (dot product) and the distance to the side
        // (cross product).
        float along = d.x * dir.x + d.y * dir.y;
        // Leaves out what lies behind or level, and the focused control itself, whose offset is
        // zero.
        if (along <= 1.0f)
            continue;
        float across = std::abs(d.x * dir.y - d.y * dir.x);
        // Within a cone of the direction; straight ahead counts more than off to the side.
        if (across > along * 2.0f)
            continue;
        // The lowest score wins: a control 100 straight ahead scores 100 and beats one 60 ahead
        // and 30 aside, which scores 60 + 60 = 120.
        float score = along + across * 2.0f;
        if (best < 0 || score < bestScore) {
            best = int(i);
            bestScore = score;
        }
    }
    return best;
}

void UiNavigator::Frame() {
    EventSystem& ui = EventSystem::Current();
    std::vector<Target> targets = Targets();
    // Cancel first: a back button acts wherever the focus is.
    if (Input::GetButtonDown("Cancel")) {
        // Searched backwards, because the last drawn control is the top-most.
        for (auto it = targets.rbegin(); it != targets.rend(); ++it)
            if (it->selectable->cancels) {
                Input::Consume("Cancel");
                ui.Press(it->rect);
                return;
            }
    }
    if (PlayScreenShown()) {
        ui.SetFocus(nullptr);
        return;
    }
    // Gives -1 when nothing is focused or the focused object is no longer among the targets.
    int focus = IndexOf(targets, ui.Focused());
    if (focus < 0) {
        ui.SetFocus(nullptr);
        // A controller has no pointer: a new screen comes up with its main control focused.
        if (Input::LastDevice() == Input::Device::Gamepad && !targets.empty()) {
            focus = Default(targets);
            ui.SetFocus(targets[size_t(focus)].selectable->GetGameObject());
        }
    }
    const struct {
        const char* button;
        glm::vec2 dir;
    } moves[] = {{"NavUp", {0, -1}}, {"NavDown", {0, 1}}, {"NavLeft", {-1, 0}}, {"NavRight", {1, 0}}};
    bool next = Input::GetButtonDown("NavNext"), previous = Input::GetButtonDown("NavPrevious");
    glm::vec2 dir{0.0f};
    // When several are pressed in one frame, the last in the table wins, so right beats up.
    for (const auto& m : moves)
        if (Input::GetButtonDown(m.button))
            dir = m.dir;
    if (targets.empty())
        return;
    if (dir != glm::vec2(0.0f) || next || previous) {
        if (focus < 0) {
            // With no focus yet, the first press only lands on the default control and does not
            // move on from it.
            focus = Default(targets);
        } else if (auto* slider = dynamic_cast<Slider*>(targets[size_t(focus)].selectable.Get());
                   slider && dir.y == 0.0f && dir.x != 0.0f) {
            // Goes through the slider's normal setter, which clamps and notifies: one press right
            // takes 0.5 to 0.6. Up and down are not caught here, so they can still leave the
            // slider.
            slider->SetNormalizedValue(slider->NormalizedValue() + dir.x * kSliderStep);
        } else if (dir != glm::vec2(0.0f)) {
            // When nothing lies that way, the focus stays where it is.
            if (int to = Nearest(targets, targets[size_t(focus)].rect.Center(), dir); to >= 0)
                focus = to;
        } else {
            std::vector<int> order = ReadingOrder(targets);
            int at = int(std::find(order.begin(), order.end(), focus) - order.begin());
            int n = int(order.size());
            // Wraps at both ends. Stepping back adds n - 1 to avoid a negative remainder: of 4
            // controls, 0 goes to 3. If both buttons are down, next wins.
            focus = order[size_t((at + (next ? 1 : n - 1)) % n)];
        }
        GameObject* to = targets[size_t(focus)].selectable->GetGameObject();
        // Silent when the focus stays put, as after a slider step.
        if (to != ui.Focused())
            UiSounds::FocusMoved();
        ui.SetFocus(to);
        return;
    }
    if (focus >= 0 && Input::GetButtonDown("Submit")) {
        // A controller's A is also the action button: one press does one thing.
        Input::Consume("Submit");
        Input::Consume("Action");
        ui.Press(targets[size_t(focus)].rect);
    }
}

} // namespace engine
