#pragma once

#include <algorithm>
#include <cmath>
#include <glm/vec2.hpp>

namespace engine {

// An axis-aligned rectangle by its minimum corner and size. In canvas units
// the minimum corner is bottom-left (y up); in screen pixels it is top-left
// (y down).
struct UiRect {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;

    static UiRect FromMinMax(glm::vec2 min, glm::vec2 max) {
        return {std::min(min.x, max.x), std::min(min.y, max.y), std::abs(max.x - min.x),
                std::abs(max.y - min.y)};
    }

    glm::vec2 Min() const { return {x, y}; }
    glm::vec2 Max() const { return {x + width, y + height}; }
    glm::vec2 Size() const { return {width, height}; }
    glm::vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }

    // Half-open: the minimum edges belong to the rect, the maximum ones do not.
    bool Contains(glm::vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }

    // The overlap, or an empty rect at the nearer corner when there is none.
    UiRect Intersect(const UiRect& o) const {
        glm::vec2 lo{std::max(x, o.x), std::max(y, o.y)};
        glm::vec2 hi{std::min(x + width, o.x + o.width), std::min(y + height, o.y + o.height)};
        return {lo.x, lo.y, std::max(0.0f, hi.x - lo.x), std::max(0.0f, hi.y - lo.y)};
    }
    bool Empty() const { return width <= 0.0f || height <= 0.0f; }

    friend bool operator==(const UiRect&, const UiRect&) = default;
};

} // namespace engine
