#pragma once

#include "engine/core/Behaviour.h"

namespace engine {

template <class T>
class TypeBuilder;

// Clips its children to its own rect, for drawing and for the pointer: a
// list item scrolled out of the viewport can be neither seen nor pressed.
class RectMask final : public Behaviour {
public:
    static void Reflect(TypeBuilder<RectMask>&) {}
};

} // namespace engine
