#pragma once

#include "engine/core/Color.h"
#include "engine/render/ShaderProgram.h"
#include "engine/ui/UiDrawItem.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <string>
#include <vector>

namespace engine {

class Image;
class Text;
class TextCache;
class TextureCache;

// The UI over the 3D picture: every shown graphic of the active canvases in
// draw order (images with their fill, texts), clipped by their masks, then
// the toast over everything.
class UiPass {
public:
    UiPass() = default;
    ~UiPass();
    UiPass(const UiPass&) = delete;
    UiPass& operator=(const UiPass&) = delete;

    bool Build();
    // Draws into the bound framebuffer of this size; returns the draw calls made.
    int Draw(const std::vector<UiDrawItem>& items, const std::string& toast, TextureCache& textures,
             TextCache& texts, glm::ivec2 size);

private:
    struct Radial {
        bool on = false;
        glm::vec2 center{0.0f};
        glm::vec2 origin{0.0f, 1.0f};
        float amount = 1.0f;
        bool clockwise = true;
    };
    void DrawImage(Image& image, const UiRect& rect, TextureCache& textures);
    void DrawText(Text& text, const UiRect& rect, TextCache& texts);
    void DrawToast(const std::string& toast, TextureCache& textures, TextCache& texts);
    void Clip(const UiRect& clip);
    // A rect in screen pixels with texture corners uv (u0, v0, u1, v1).
    void Quad(const UiRect& rect, glm::vec4 uv, const Color& color);
    void Quad(const UiRect& rect, glm::vec4 uv, const Color& color, const Radial& radial);

    ShaderProgram _program;
    unsigned _vao = 0;
    unsigned _vbo = 0;
    glm::ivec2 _size{0};
    int _calls = 0;
    struct {
        int screen, color, texture, radial, center, origin, amount, clockwise;
    } _u{};
};

} // namespace engine
