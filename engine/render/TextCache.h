#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>

typedef struct _TTF_Font TTF_Font;

namespace engine {

// Text drawn into GL textures with SDL_ttf: white glyphs over transparent
// pixels, tinted when drawn. A string is rasterised once and kept while it
// is drawn; strings not drawn for a while are freed. Fonts open once per
// size; a font that cannot be opened is logged once and the default one is
// used instead (the default one is a CJK-capable TrueType collection).
class TextCache {
public:
    static constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
    // Frames a string may go undrawn before its texture is freed.
    static constexpr uint64_t kKeepFrames = 120;

    enum class Align { Left, Center, Right };
    struct Rendered {
        unsigned texture = 0;
        int width = 0;
        int height = 0;
        uint64_t lastUsed = 0;
    };

    TextCache();
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    void SetDefaultFont(std::string path) { _defaultFont = std::move(path); }
    const std::string& DefaultFont() const { return _defaultFont; }

    // The texture of a string in a font file (empty for the default) at a
    // pixel size, wrapped at wrapWidth pixels (0: at line breaks only).
    // Null for an empty string or when no font can be opened.
    const Rendered* Get(const std::string& fontFile, int pixelSize, int wrapWidth, Align align,
                        const std::string& text);
    // Counts a frame and frees what has not been drawn for kKeepFrames.
    void EndFrame();
    size_t Count() const { return _strings.size(); }

private:
    TTF_Font* Font(const std::string& file, int pixelSize);
    TTF_Font* FontOrDefault(const std::string& file, int pixelSize);

    bool _ttfReady = false;
    std::string _defaultFont = kDefaultFont;
    std::unordered_map<std::string, TTF_Font*> _fonts;
    std::unordered_set<std::string> _badFonts;
    std::unordered_map<std::string, Rendered> _strings;
    uint64_t _frame = 0;
};

} // namespace engine
