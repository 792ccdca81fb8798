#pragma once

#include "engine/core/Color.h"
#include "engine/render/ShaderProgram.h"
#include "engine/ui/UiDrawItem.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Image;
class RawImage;
class Text;
class TextCache;
class TextureCache;

// The UI over the 3D picture: every shown graphic of the active canvases in
// draw order (images with their fill, texts), clipped by their masks, then
// the focus frame and the toast over everything. Quads are batched in draw order into one vertex
// buffer and draw call; each quad carries its colour, and texts and plain
// colours share the text pages, so a batch ends only where the texture or
// the clip changes, and at a partial radial fill.
class UiPass {
public:
    UiPass() = default;
    ~UiPass();
    UiPass(const UiPass&) = delete;
    UiPass& operator=(const UiPass&) = delete;

    bool Build();
    // Draws into the bound framebuffer of this size, with a frame around
    // focus unless it is empty; returns the draw calls made.
    int Draw(const std::vector<UiDrawItem>& items, const UiRect& focus, const std::string& toast,
             TextureCache& textures, TextCache& texts, glm::ivec2 size);

private:
    struct Radial {
        bool on = false;
        glm::vec2 center{0.0f};
        glm::vec2 origin{0.0f, 1.0f};
        float amount = 1.0f;
        bool clockwise = true;
    };
    struct Vertex {
        float x, y, u, v;
        float r, g, b, a;
    };
    struct Scissor {
        int x = 0, y = 0, width = 0, height = 0;
        friend bool operator==(const Scissor&, const Scissor&) = default;
    };
    void DrawImage(Image& image, const UiRect& rect, TextureCache& textures, TextCache& texts);
    void DrawRawImage(RawImage& image, const UiRect& rect, TextureCache& textures, TextCache& texts);
    // The GL texture of a placed picture; a white text-page block (plain) without one.
    unsigned PictureTexture(const std::shared_ptr<void>& picture, bool& plain, TextureCache& textures,
                            TextCache& texts);
    void DrawText(Text& text, const UiRect& rect, TextCache& texts);
    void DrawFocus(const UiRect& focus, TextCache& texts);
    void DrawToast(const std::string& toast, TextureCache& textures, TextCache& texts);
    const std::string& FontFile(const std::string& contentPath);
    void Clip(const UiRect& clip);
    // A rect in screen pixels with texture corners uv (u0, v0, u1, v1), sampling a GL texture.
    void Quad(const UiRect& rect, glm::vec4 uv, const Color& color, unsigned texture);
    void Quad(const UiRect& rect, glm::vec4 uv, const Color& color, const Radial& radial, unsigned texture);
    // Draws the quads gathered so far with one call.
    void Flush();

    ShaderProgram _program;
    unsigned _vao = 0;
    unsigned _vbo = 0;
    unsigned _ibo = 0;
    size_t _indexQuads = 0;
    glm::ivec2 _size{0};
    int _calls = 0;
    Scissor _clip;
    // The batch being gathered: its quads, clip and texture.
    std::vector<Vertex> _vertices;
    Scissor _batchClip;
    unsigned _batchTexture = 0;
    std::unordered_map<std::string, std::string> _fontFiles;
    struct {
        int screen, texture, radial, center, origin, amount, clockwise;
    } _u{};
};

} // namespace engine
