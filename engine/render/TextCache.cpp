#include "engine/render/TextCache.h"

#include "engine/core/Log.h"
#include "engine/render/Window.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <algorithm>
#include <epoxy/gl.h>

namespace engine {

TextCache::TextCache() {
    _ttfReady = TTF_Init() == 0;
    if (!_ttfReady)
        Log::Error("Text: SDL_ttf does not start: {}", TTF_GetError());
}

TextCache::~TextCache() {
    if (Window::HasCurrentContext())
        for (auto& [key, r] : _strings)
            glDeleteTextures(1, &r.texture);
    for (auto& [key, font] : _fonts)
        if (font)
            TTF_CloseFont(font);
    if (_ttfReady)
        TTF_Quit();
}

TTF_Font* TextCache::Font(const std::string& file, int pixelSize) {
    std::string key = file + '\n' + std::to_string(pixelSize);
    if (auto it = _fonts.find(key); it != _fonts.end())
        return it->second;
    if (_badFonts.count(file))
        return nullptr;
    TTF_Font* font = TTF_OpenFont(file.c_str(), pixelSize);
    if (!font) {
        Log::Error("Text: cannot open font '{}': {}", file, TTF_GetError());
        _badFonts.insert(file);
        return nullptr;
    }
    _fonts.emplace(key, font);
    return font;
}

TTF_Font* TextCache::FontOrDefault(const std::string& file, int pixelSize) {
    if (!file.empty() && file != _defaultFont)
        if (TTF_Font* font = Font(file, pixelSize))
            return font;
    return Font(_defaultFont, pixelSize);
}

const TextCache::Rendered* TextCache::Get(const std::string& fontFile, int pixelSize, int wrapWidth,
                                          Align align, const std::string& text) {
    if (!_ttfReady || text.empty())
        return nullptr;
    pixelSize = std::clamp(pixelSize, 1, 512);
    wrapWidth = std::max(wrapWidth, 0);
    std::string key = fontFile + '\n' + std::to_string(pixelSize) + '\n' + std::to_string(wrapWidth) + '\n' +
                      std::to_string(int(align)) + '\n' + text;
    if (auto it = _strings.find(key); it != _strings.end()) {
        it->second.lastUsed = _frame;
        return &it->second;
    }
    TTF_Font* font = FontOrDefault(fontFile, pixelSize);
    if (!font)
        return nullptr;
    // One line that fits is drawn tight; wrapped text is as wide as its wrap width.
    const SDL_Color white{255, 255, 255, 255};
    int lineWidth = 0;
    bool oneLine = text.find('\n') == std::string::npos &&
                   TTF_SizeUTF8(font, text.c_str(), &lineWidth, nullptr) == 0 &&
                   (wrapWidth == 0 || lineWidth <= wrapWidth);
    SDL_Surface* drawn = nullptr;
    if (oneLine) {
        drawn = TTF_RenderUTF8_Blended(font, text.c_str(), white);
    } else {
        TTF_SetFontWrappedAlign(font, align == Align::Center  ? TTF_WRAPPED_ALIGN_CENTER
                                      : align == Align::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                              : TTF_WRAPPED_ALIGN_LEFT);
        drawn = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), white, Uint32(wrapWidth));
    }
    if (!drawn) {
        Log::Error("Text: cannot draw \"{}\": {}", text, TTF_GetError());
        return nullptr;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(drawn);
    if (!rgba) {
        Log::Error("Text: cannot convert \"{}\": {}", text, SDL_GetError());
        return nullptr;
    }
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
    glGenTextures(1, &r.texture);
    glBindTexture(GL_TEXTURE_2D, r.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, r.width, r.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba->pixels);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    SDL_FreeSurface(rgba);
    return &_strings.emplace(std::move(key), r).first->second;
}

void TextCache::EndFrame() {
    ++_frame;
    for (auto it = _strings.begin(); it != _strings.end();) {
        if (_frame - it->second.lastUsed > kKeepFrames) {
            glDeleteTextures(1, &it->second.texture);
            it = _strings.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace engine
