#pragma once

#include "engine/core/Ref.h"
#include "engine/ui/UiRect.h"

#include <string>

namespace engine {

class Button;

// A shown, interactable button as an autoplay driver sees it.
struct ButtonInfo {
    Ref<Button> button;
    std::string name;  // its object's name
    std::string path;  // its object's path from the root
    std::string label; // the text of the first Text at or below it, or empty
    // The part of it that is not clipped away, in screen pixels.
    UiRect screenRect;
    // A press at the centre of screenRect would reach this button.
    bool reachable = false;
};

} // namespace engine
