#pragma once

#include "engine/ui/PointerEvent.h"

namespace engine {

// A component told when a pointer that went down on its object is released,
// wherever that happens.
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEvent& event) = 0;
};

} // namespace engine
