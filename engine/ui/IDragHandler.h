#pragma once

#include "engine/ui/PointerEvent.h"

namespace engine {

// A component dragged by a pointer that went down on its object or below it.
// The drag begins once the pointer has moved the drag threshold, unless the
// handler wants every movement from the press on; a drag that begins on
// another object than the pressed one takes the pointer over (no click).
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnBeginDrag(const PointerEvent&) {}
    virtual void OnDrag(const PointerEvent& event) = 0;
    virtual void OnEndDrag(const PointerEvent&) {}
    virtual bool UsesDragThreshold() const { return true; }
};

} // namespace engine
