#pragma once

#include "engine/ui/PointerEvent.h"

namespace engine {

// A component told when a pointer goes down and up on its object.
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEvent& event) = 0;
};

} // namespace engine
