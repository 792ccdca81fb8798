/*
 * Turns strings into textures of glyph coverage and keeps them for reuse. Get looks a string up by
 * font, size, wrap width, alignment and text; on a miss Draw rasterises it through SDL_ttf or the
 * fallback glyphs, Ink finds the part that has pixels, and Place finds that part a spot on an
 * atlas page, or else it gets a texture of its own. EndFrame advances the frame counter that Get
 * stamps into the strings it returns, drops strings not asked for in a while, and resets or frees
 * pages that hold none.
 */
#include "engine/render/TextCache.h"

#include "engine/core/Log.h"
#include "engine/render/FallbackFont.h"
#include "engine/render/GlTexture.h"
#include "engine/render/Window.h"
#include "engine/serialize/Resources.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <algorithm>
#include <epoxy/gl.h>

namespace engine {
namespace {

// Free pixels around each string, and the side of the white block in each page's corner.
constexpr int kGap = 1;
constexpr int kWhite = 4;

} // namespace

TextCache::TextCache() {
    _ttfReady = TTF_Init() == 0;
    if (!_ttfReady)
        Log::Error("Text: SDL_ttf does not start: {}", TTF_GetError());
}

TextCache::~TextCache() {
    if (Window::HasCurrentContext()) {
        // Strings on a page share its texture, which goes with the page below; page -1 marks one
        // that owns its texture. Blank strings hold 0, which glDeleteTextures ignores.
        for (auto& [key, r] : _strings)
            if (r.page < 0)
                glDeleteTextures(1, &r.texture);
        for (Page& page : _pages)
            if (page.texture)
                glDeleteTextures(1, &page.texture);
    }
    for (auto& [file, open] : _fonts)
        TTF_CloseFont(open.font);
    if (_ttfReady)
        TTF_Quit();
}

// The one handle of a file is shared by all its sizes, so a later call for another size changes
// the font returned earlier: use it before asking again. A file that fails to open goes into
// _badFonts and is not tried again.
TTF_Font* TextCache::Font(const std::string& file, int pixelSize) {
    auto it = _fonts.find(file);
    if (it == _fonts.end()) {
        if (_badFonts.count(file))
            return nullptr;
        TTF_Font* font = TTF_OpenFont(file.c_str(), pixelSize);
        if (!font) {
            Log::Error("Text: cannot open font '{}': {}", file, TTF_GetError());
            _badFonts.insert(file);
            return nullptr;
        }
        return _fonts.emplace(file, SizedFont{font, pixelSize}).first->second.font;
    }
    SizedFont& open = it->second;
    if (open.pixelSize != pixelSize) {
        if (TTF_SetFontSize(open.font, pixelSize) != 0) {
            Log::Error("Text: cannot size font '{}' at {} pixels: {}", file, pixelSize, TTF_GetError());
            return nullptr;
        }
        open.pixelSize = pixelSize;
    }
    return open.font;
}

std::string TextCache::DefaultFont() const {
    return _defaultFont.empty() ? (Resources::ContentRoot() / kDefaultFont).string() : _defaultFont;
}

bool TextCache::OpenDefaultFont() {
    return _ttfReady && Font(DefaultFont(), 16) != nullptr;
}

TTF_Font* TextCache::FontOrDefault(const std::string& file, int pixelSize) {
    std::string fallback = DefaultFont();
    if (!file.empty() && file != fallback)
        if (TTF_Font* font = Font(file, pixelSize))
            return font;
    return Font(fallback, pixelSize);
}

// The result lives in _strings, whose elements stay put when others are added; it is good until
// EndFrame drops it.
const TextCache::Rendered* TextCache::Get(const std::string& fontFile, int pixelSize, int wrapWidth,
                                          Align align, const std::string& text) {
    if (text.empty())
        return nullptr;
    pixelSize = std::clamp(pixelSize, 1, 512);
    wrapWidth = std::max(wrapWidth, 0);
    std::string key = fontFile + '\n' + std::to_string(pixelSize) + '\n' + std::to_string(wrapWidth) + '\n' +
                      std::to_string(int(align)) + '\n' + text;
    if (auto it = _strings.find(key); it != _strings.end()) {
        it->second.lastUsed = _frame;
        return &it->second;
    }
    SDL_Surface* rgba = Draw(fontFile, pixelSize, wrapWidth, align, text);
    if (!rgba)
        return nullptr;
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    if (rgba->w > maxSize || rgba->h > maxSize) {
        Log::Error("Text: \"{}\" is {}x{} pixels, more than a texture holds", text, rgba->w, rgba->h);
        SDL_FreeSurface(rgba);
        return nullptr;
    }
    Rendered r;
    r.width = rgba->w;
    r.height = rgba->h;
    r.lastUsed = _frame;
    Ink(rgba, r);
    if (r.inkWidth == 0) {
        // Blank: laid out, nothing to draw.
        SDL_FreeSurface(rgba);
        return &_strings.emplace(std::move(key), r).first->second;
    }
    // Only the ink's coverage is kept: the glyphs are white.
    std::vector<uint8_t> ink(size_t(r.inkWidth) * size_t(r.inkHeight));
    for (int y = 0; y < r.inkHeight; ++y) {
        const auto* row = static_cast<const uint8_t*>(rgba->pixels) + ptrdiff_t(r.inkY + y) * rgba->pitch;
        for (int x = 0; x < r.inkWidth; ++x)
            ink[size_t(y) * size_t(r.inkWidth) + size_t(x)] = row[(r.inkX + x) * 4 + 3];
    }
    SDL_FreeSurface(rgba);
    int x = 0, y = 0;
    bool placed = Place(r.inkWidth, r.inkHeight, r.page, x, y);
    // Rows of ink are packed without padding: at GL's default alignment of 4 a row 5 texels wide
    // would be read as 8 bytes and the glyphs would slant.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    if (placed) {
        Page& page = _pages[size_t(r.page)];
        ++page.live;
        r.texture = page.texture;
        r.uv = {float(x) / kPageWidth, float(y) / kPageHeight, float(x + r.inkWidth) / kPageWidth,
                float(y + r.inkHeight) / kPageHeight};
        glBindTexture(GL_TEXTURE_2D, r.texture);
        glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, r.inkWidth, r.inkHeight, GL_RED, GL_UNSIGNED_BYTE,
                        ink.data());
    } else {
        r.texture = MakeCoverageTexture(r.inkWidth, r.inkHeight, ink.data(), false);
    }
    return &_strings.emplace(std::move(key), r).first->second;
}

// Finds the smallest box around the pixels whose alpha is not 0. The box starts inside out, so x1
// still at -1 means no ink, and r keeps its zero ink size. Ink in columns 3 to 7 gives inkX 3 and
// inkWidth 5.
void TextCache::Ink(const SDL_Surface* rgba, Rendered& r) {
    // RGBA32 keeps its bytes in that order, so alpha is every fourth one.
    int x0 = rgba->w, y0 = rgba->h, x1 = -1, y1 = -1;
    for (int y = 0; y < rgba->h; ++y) {
        const auto* row = static_cast<const uint8_t*>(rgba->pixels) + ptrdiff_t(y) * rgba->pitch;
        for (int x = 0; x < rgba->w; ++x)
            if (row[x * 4 + 3] != 0) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = y;
            }
    }
    if (x1 < 0)
        return;
    r.inkX = x0;
    r.inkY = y0;
    r.inkWidth = x1 - x0 + 1;
    r.inkHeight = y1 - y0 + 1;
}

SDL_Surface* TextCache::Draw(const std::string& fontFile, int pixelSize, int wrapWidth, Align align,
                             const std::string& text) {
    TTF_Font* font = _ttfReady ? FontOrDefault(fontFile, pixelSize) : nullptr;
    SDL_Surface* drawn = nullptr;
    if (font) {
        // One line that fits is drawn tight; wrapped text is as wide as its wrap width.
        const SDL_Color white{255, 255, 255, 255};
        int lineWidth = 0;
        bool oneLine = text.find('\n') == std::string::npos &&
                       TTF_SizeUTF8(font, text.c_str(), &lineWidth, nullptr) == 0 &&
                       (wrapWidth == 0 || lineWidth <= wrapWidth);
        if (oneLine) {
            drawn = TTF_RenderUTF8_Blended(font, text.c_str(), white);
        } else {
            // The alignment is a setting of the shared font, so it is set anew before each wrapped
            // drawing.
            TTF_SetFontWrappedAlign(font, align == Align::Center  ? TTF_WRAPPED_ALIGN_CENTER
                                          : align == Align::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                  : TTF_WRAPPED_ALIGN_LEFT);
            drawn = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), white, Uint32(wrapWidth));
        }
        if (!drawn)
            Log::Error("Text: cannot draw \"{}\": {}", text, TTF_GetError());
    }
    // This surface is returned unconverted, so it has to be RGBA32 already for Ink to read it.
    if (!drawn) // no font, or a damaged one: the built-in glyphs
        return FallbackFont::Render(text, pixelSize, wrapWidth,
                                    align == Align::Center  ? FallbackFont::Align::Center
                                    : align == Align::Right ? FallbackFont::Align::Right
                                                            : FallbackFont::Align::Left);
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(drawn);
    if (!rgba)
        Log::Error("Text: cannot convert \"{}\": {}", text, SDL_GetError());
    return rgba;
}

bool TextCache::MakePage(Page& page) {
    // Transparent, with the white block in the top-left corner. Strings are
    // drawn pixel for pixel, so the nearest texel is the exact one. Cleared a
    // band of rows at a time, so no page-sized buffer comes and goes.
    page.texture = MakeCoverageTexture(kPageWidth, kPageHeight, nullptr, true);
    if (!page.texture)
        return false;
    constexpr int kBand = 64;
    static_assert(kPageHeight % kBand == 0 && kWhite <= kBand);
    std::vector<uint8_t> band(size_t(kPageWidth) * kBand, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    // The first band waits: the same buffer gets the white block written into it once the seven
    // empty bands have gone up.
    for (int y = kBand; y < kPageHeight; y += kBand)
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, kPageWidth, kBand, GL_RED, GL_UNSIGNED_BYTE, band.data());
    for (int row = 0; row < kWhite; ++row)
        std::fill_n(band.begin() + ptrdiff_t(row) * kPageWidth, kWhite, uint8_t(255));
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kPageWidth, kBand, GL_RED, GL_UNSIGNED_BYTE, band.data());
    Empty(page);
    return true;
}

// Only the bookkeeping starts over; old texels stay until new strings cover them. The first shelf
// begins at x 5, right of the white block, and counts as 4 high, so the next one begins at y 5 or
// beyond and no string overwrites the block.
void TextCache::Empty(Page& page) {
    page.x = kWhite + kGap;
    page.y = 0;
    page.shelf = kWhite;
    page.live = 0;
}

bool TextCache::Place(int width, int height, int& index, int& x, int& y) {
    // The limits, 1023 by 506, are what fits a fresh page: a string too wide for the space beside
    // the white block goes to the shelf at y 5 and ends at 511 at most.
    if (width + kGap > kPageWidth || height + kGap > kPageHeight - kWhite - kGap)
        return false;
    for (size_t i = 0;; ++i) {
        if (i == _pages.size()) {
            if (_pages.size() >= size_t(kMaxPages))
                return false;
            _pages.emplace_back();
        }
        Page& page = _pages[i];
        if (!page.texture && !MakePage(page))
            return false;
        // On along the current shelf, or a new shelf below it.
        int px = page.x, py = page.y, shelf = page.shelf;
        // After a 100 by 20 string on a fresh page, x is 106 and the shelf 20 high; a string 950
        // wide would end at 1056, so it starts a shelf at x 0, y 21.
        if (px + width > kPageWidth) {
            px = 0;
            py += shelf + kGap;
            shelf = 0;
        }
        // The page is left as it was, so a smaller string can still take the rest of its shelf.
        if (py + height > kPageHeight)
            continue;
        page.x = px + width + kGap;
        page.y = py;
        page.shelf = std::max(shelf, height);
        index = int(i);
        x = px;
        y = py;
        return true;
    }
}

bool TextCache::IsPage(unsigned texture) const {
    return texture && std::any_of(_pages.begin(), _pages.end(),
                                  [texture](const Page& p) { return p.texture == texture; });
}

unsigned TextCache::FirstPage() {
    if (_pages.empty())
        _pages.emplace_back();
    if (!_pages[0].texture)
        MakePage(_pages[0]);
    return _pages[0].texture;
}

// Both corners are the same point, the middle of the block, so whatever is drawn with them samples
// white only.
glm::vec4 TextCache::WhiteUv() {
    float u = (kWhite * 0.5f) / kPageWidth, v = (kWhite * 0.5f) / kPageHeight;
    return {u, v, u, v};
}

size_t TextCache::PageCount() const {
    return size_t(std::count_if(_pages.begin(), _pages.end(), [](const Page& p) { return p.texture != 0; }));
}

void TextCache::EndFrame() {
    ++_frame;
    for (auto it = _strings.begin(); it != _strings.end();) {
        // A string last asked for in frame 10 stays through frame 130 and goes when the count
        // reaches 131.
        if (_frame - it->second.lastUsed > kKeepFrames) {
            if (it->second.page >= 0)
                --_pages[size_t(it->second.page)].live;
            else
                glDeleteTextures(1, &it->second.texture);
            it = _strings.erase(it);
        } else {
            ++it;
        }
    }
    // A page whose strings are all gone starts over; the first one stays for its white block.
    for (size_t i = 0; i < _pages.size(); ++i) {
        Page& page = _pages[i];
        if (!page.texture || page.live > 0)
            continue;
        if (i == 0) {
            Empty(page);
        } else {
            glDeleteTextures(1, &page.texture);
            // The slot stays in place, emptied: strings refer to pages by index, so erasing it
            // would shift the pages after it. Place makes a new texture when it comes to the slot.
            page = {};
        }
    }
}

} // namespace engine
