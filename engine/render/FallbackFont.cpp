/*
 * Paints text into an SDL surface from a built-in glyph table. Render reduces the text to one byte
 * per character, breaks it into lines, paints these at the size the glyphs were drawn and scales
 * the finished picture once at the end. Wrapping, alignment and painting all work from the same
 * glyph advances in that native size. Measure sums those advances for one line and scales the
 * total, without painting.
 */
#include "engine/render/FallbackFont.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {
namespace {

struct FallbackGlyph {
    int advance;
    const char* coverage;
};

#include "engine/render/FallbackFontGlyphs.inc"

// The size the glyphs were drawn at.
constexpr int kGlyphPixels = 16;

const FallbackGlyph& Glyph(char c) {
    // Keeps the index inside the table, which starts at the space: 'A' (65) reads entry 33, and a
    // tab becomes '?'.
    if (c < ' ' || c > '~')
        c = '?';
    return kFallbackGlyphs[c - ' '];
}

// One byte per character: ASCII as it is, every other UTF-8 sequence as '?'.
std::string Narrow(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // A lead byte (top two bits set) gives the '?'; continuation bytes match neither test and
        // vanish, so the two bytes C3 A9 become a single '?'.
        if (c < 0x80)
            out += char(c);
        else if ((c & 0xC0) == 0xC0)
            out += '?';
    }
    return out;
}

int NativeWidth(const std::string& line) {
    int w = 0;
    for (char c : line)
        w += Glyph(c).advance;
    return w;
}

std::vector<std::string> Lines(const std::string& text, int wrapNative) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        size_t end = text.find('\n', start);
        std::string para = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        std::string line;
        size_t at = 0;
        while (at <= para.size()) {
            size_t space = para.find(' ', at);
            std::string word = para.substr(at, space == std::string::npos ? std::string::npos : space - at);
            std::string tried = line.empty() ? word : line + ' ' + word;
            // A word wider than the wrap is never split. With a wrap of 100, a word that would
            // bring a line of 70 to 110 starts the next line instead.
            if (wrapNative > 0 && !line.empty() && NativeWidth(tried) > wrapNative) {
                lines.push_back(line);
                line = word;
            } else {
                line = tried;
            }
            if (space == std::string::npos)
                break;
            at = space + 1;
        }
        lines.push_back(line);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return lines;
}

} // namespace

int FallbackFont::Measure(const std::string& line, int pixelSize) {
    return int(std::lround(NativeWidth(Narrow(line)) * float(pixelSize) / kGlyphPixels));
}

SDL_Surface* FallbackFont::Render(const std::string& text, int pixelSize, int wrapWidth, Align align) {
    if (text.empty())
        return nullptr;
    const float scale = float(std::max(pixelSize, 1)) / kGlyphPixels;
    // The wrap width in native units: 200 pixels at pixelSize 32 (scale 2) wrap at 100. Zero turns
    // wrapping off.
    const int wrapNative = wrapWidth > 0 ? int(float(wrapWidth) / scale) : 0;
    std::vector<std::string> lines = Lines(Narrow(text), wrapNative);
    int width = 1;
    for (const std::string& line : lines)
        width = std::max(width, NativeWidth(line));
    // Several lines are aligned within the whole wrap width, not just the longest line; a single
    // line keeps a tight surface.
    if (wrapNative > 0 && lines.size() > 1)
        width = std::max(width, wrapNative);
    const int height = kFallbackGlyphHeight * int(lines.size());
    SDL_Surface* native = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!native)
        return nullptr;
    SDL_FillRect(native, nullptr, 0);
    for (size_t row = 0; row < lines.size(); ++row) {
        const std::string& line = lines[row];
        int free = width - NativeWidth(line);
        int x = align == Align::Center ? free / 2 : align == Align::Right ? free : 0;
        for (char c : line) {
            const FallbackGlyph& g = Glyph(c);
            for (int gy = 0; gy < kFallbackGlyphHeight; ++gy)
                for (int gx = 0; gx < g.advance; ++gx) {
                    char hex = g.coverage[gy * g.advance + gx];
                    // Coverage is one hex digit per pixel, row by row. Times 17 spreads 0-15 over
                    // 0-255: 'a' (10) gives alpha 170.
                    int level = hex <= '9' ? hex - '0' : hex - 'a' + 10;
                    Uint8* p = static_cast<Uint8*>(native->pixels) +
                               (int(row) * kFallbackGlyphHeight + gy) * native->pitch + (x + gx) * 4;
                    p[0] = p[1] = p[2] = 255;
                    p[3] = Uint8(level * 17);
                }
            x += g.advance;
        }
    }
    if (std::abs(scale - 1.0f) < 0.01f)
        return native;
    SDL_Surface* scaled = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, int(std::lround(width * scale))),
                                                         std::max(1, int(std::lround(height * scale))), 32,
                                                         SDL_PIXELFORMAT_RGBA32);
    if (scaled) {
        SDL_FillRect(scaled, nullptr, 0);
        // Copies colour and alpha as they are; blending onto the cleared surface would darken the
        // white of half-covered edges.
        SDL_SetSurfaceBlendMode(native, SDL_BLENDMODE_NONE);
        SDL_BlitScaled(native, nullptr, scaled, nullptr);
    }
    SDL_FreeSurface(native);
    return scaled;
}

} // namespace engine
