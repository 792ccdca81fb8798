/*
 * A plain colour value compared exactly, field by field; the default is opaque white, while Clear
 * is black with zero alpha.
 */
#pragma once

namespace engine {

// Linear RGBA, each 0..1.
struct Color {
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
    friend bool operator==(const Color&, const Color&) = default;
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

} // namespace engine
