#pragma once

#include "engine/core/Ref.h"
#include "engine/ui/UiRect.h"

#include <glm/vec2.hpp>
#include <vector>

namespace engine {

class GameObject;
class Selectable;

// The keyboard and controller side of the UI, run once a frame after the
// input service has read the devices. The arrows, the D-pad and a pushed
// stick move the focus to the nearest shown control in that direction, Tab
// to the next in reading order; Submit presses the focused control as a
// click at its centre would; left and right move a focused slider; Cancel
// presses the top-most shown control marked `cancels` (a screen's back
// button) and takes the press, so nothing else acts on it that frame.
// While an on-screen joystick is shown the sticks and arrows walk the
// player, so the focus is put away and only Cancel acts.
class UiNavigator {
public:
    // Of a slider's range, per press.
    static constexpr float kSliderStep = 0.1f;

    struct Target {
        Ref<Selectable> selectable;
        UiRect rect;
    };

    // One frame of navigation on the current world's UI.
    static void Frame();
    // The shown controls the focus can reach, in draw order.
    static std::vector<Target> Targets();
    // The target nearest to `from` in direction dir (screen pixels, y down), or -1.
    static int Nearest(const std::vector<Target>& targets, glm::vec2 from, glm::vec2 dir);
};

} // namespace engine
