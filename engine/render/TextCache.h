#pragma once

#include <cstdint>
#include <glm/vec4.hpp>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

typedef struct _TTF_Font TTF_Font;
struct SDL_Surface;

namespace engine {

// Text drawn into GL textures with SDL_ttf: white glyphs over transparent
// pixels, tinted when drawn; the textures keep only the glyphs' coverage. A
// string is rasterised once and kept while it is drawn; strings not drawn for
// a while are freed. A font file opens once and is set to each size as a
// string needs it (one face's tables, not one per size). A font that cannot
// be opened is logged once and the default one is used instead: the game's
// own CJK-capable font in the content folder. When not even that one opens,
// texts are drawn with the built-in fallback glyphs. Strings share atlas
// pages, so that the UI draws many with one call; each page also holds a
// white block where plain colours are sampled. A string too big for a page
// has a texture of its own.
class TextCache {
public:
    // The default font's path in the content folder.
    static constexpr const char* kDefaultFont = "Fonts/wqy-microhei.ttc";
    // Frames a string may go undrawn before its texture is freed.
    static constexpr uint64_t kKeepFrames = 120;
    static constexpr int kPageWidth = 1024;
    static constexpr int kPageHeight = 512;
    static constexpr int kMaxPages = 8;

    enum class Align { Left, Center, Right };
    struct Rendered {
        unsigned texture = 0;
        // The box the string is laid out in.
        int width = 0;
        int height = 0;
        // The part of that box that has ink, from its top-left corner: only
        // this part is kept in the texture and drawn (none for blank text).
        int inkX = 0, inkY = 0, inkWidth = 0, inkHeight = 0;
        uint64_t lastUsed = 0;
        // The ink's corners in the texture (u0, v0, u1, v1), top row at v0.
        glm::vec4 uv{0.0f, 0.0f, 1.0f, 1.0f};
        int page = -1; // -1: a texture of its own
    };

    TextCache();
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // A font file in place of the content folder's default one (empty: that one).
    void SetDefaultFont(std::string path) { _defaultFont = std::move(path); }
    std::string DefaultFont() const;
    // Opens the default font; false (logged) when it is missing or damaged.
    bool OpenDefaultFont();

    // The texture of a string in a font file (empty for the default) at a
    // pixel size, wrapped at wrapWidth pixels (0: at line breaks only).
    // Null for an empty string or when no font can be opened.
    const Rendered* Get(const std::string& fontFile, int pixelSize, int wrapWidth, Align align,
                        const std::string& text);
    // Counts a frame and frees what has not been drawn for kKeepFrames.
    void EndFrame();
    size_t Count() const { return _strings.size(); }

    // Whether a texture is one of the atlas pages.
    bool IsPage(unsigned texture) const;
    // The texture of the first page (made when needed), to sample white in; 0 without GL.
    unsigned FirstPage();
    // Texture corners inside every page's white block.
    static glm::vec4 WhiteUv();
    size_t PageCount() const;

private:
    struct Page {
        unsigned texture = 0;
        int x = 0, y = 0, shelf = 0; // the free end of the current shelf and its height
        int live = 0;                // strings held
    };
    // A spot of that size in some page; false when none has room.
    bool Place(int width, int height, int& page, int& x, int& y);
    bool MakePage(Page& page);
    static void Empty(Page& page);
    struct SizedFont {
        TTF_Font* font = nullptr;
        int pixelSize = 0; // the size it is set to now
    };
    // The font file, open and set to that size; null (logged) when it cannot be.
    TTF_Font* Font(const std::string& file, int pixelSize);
    TTF_Font* FontOrDefault(const std::string& file, int pixelSize);
    // Where r's surface has ink.
    static void Ink(const SDL_Surface* rgba, Rendered& r);
    // The string in white over transparent pixels (RGBA32), from a font or the fallback glyphs.
    SDL_Surface* Draw(const std::string& fontFile, int pixelSize, int wrapWidth, Align align,
                      const std::string& text);

    bool _ttfReady = false;
    std::string _defaultFont;
    std::unordered_map<std::string, SizedFont> _fonts; // by file
    std::unordered_set<std::string> _badFonts;
    std::unordered_map<std::string, Rendered> _strings;
    std::vector<Page> _pages;
    uint64_t _frame = 0;
};

} // namespace engine
