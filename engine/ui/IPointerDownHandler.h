#pragma once

#include "engine/ui/PointerEvent.h"

namespace engine {

// A component told when a pointer goes down on its object (or a child that
// handles nothing itself).
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEvent& event) = 0;
};

} // namespace engine
