#pragma once

#include <glm/vec2.hpp>

namespace engine {

// One pointer (mouse or finger) as the handlers see it, in screen pixels
// with the origin top-left.
struct PointerEvent {
    int pointerId = 0;
    glm::vec2 position{0.0f};
    glm::vec2 pressPosition{0.0f};
    // Movement since the previous event of this pointer.
    glm::vec2 delta{0.0f};
};

} // namespace engine
