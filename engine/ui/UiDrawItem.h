#pragma once

#include "engine/ui/UiRect.h"

namespace engine {

class Graphic;

// One graphic to draw, in draw order: its rect and the clip of the masks
// above it, both in screen pixels. Valid until the UI changes.
struct UiDrawItem {
    Graphic* graphic = nullptr;
    UiRect screenRect;
    UiRect clip;
};

} // namespace engine
