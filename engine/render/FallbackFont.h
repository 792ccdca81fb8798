#pragma once

#include <string>

struct SDL_Surface;

namespace engine {

// Printable ASCII drawn from glyphs built into the program, for when no font
// file can be opened: the game's texts stay readable (other characters show
// as '?'). Lines break at '\n' and, with a wrap width, between words.
class FallbackFont {
public:
    enum class Align { Left, Center, Right };

    // White glyphs over transparent pixels (RGBA32), about pixelSize high per
    // line; null for an empty text. The caller frees the surface.
    static SDL_Surface* Render(const std::string& text, int pixelSize, int wrapWidth, Align align);
    // Width in pixels of one line at that size.
    static int Measure(const std::string& line, int pixelSize);
};

} // namespace engine
