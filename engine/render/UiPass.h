#pragma once

#include "engine/core/Color.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/TextCache.h"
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
class TextureCache;

// The UI over the 3D picture: every shown graphic of the active canvases in
// draw order (images with their fill, texts), clipped by their masks, then
// the focus frame and the toast over everything. Quads are gathered into
// batches, each one draw call of one texture, clip and blending: a quad
// joins the latest batch of its kind unless a batch after that one overlaps
// it, so the picture is the one drawing in order would make. Plain colours
// sample nothing, opaque ones are not blended, and a partial radial fill is
// a batch of its own. An opaque plain image over the whole screen is drawn
// as a clear, and nothing before it is drawn at all.
class UiPass {
public:
    UiPass() = default;
    ~UiPass();
    UiPass(const UiPass&) = delete;
    UiPass& operator=(const UiPass&) = delete;

    bool Build();
    // Whether the items hide the whole screen (so the 3D scene need not be drawn).
    static bool Covers(const std::vector<UiDrawItem>& items, glm::ivec2 size);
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
    // What a batch is drawn with.
    struct Kind {
        unsigned texture = 0; // 0: a plain colour
        bool blend = true;
        Scissor clip;
        friend bool operator==(const Kind&, const Kind&) = default;
    };
    struct Batch {
        Kind kind;
        Radial radial;               // on: the one quad of this batch
        UiRect bounds;               // around every quad, clipped
        std::vector<UiRect> rects;   // each quad, clipped
        size_t first = 0, quads = 0; // in the vertex buffer, once laid out
        std::vector<Vertex> vertices;
    };
    // The index of the last item drawn as a clear, or -1.
    static int LastCover(const std::vector<UiDrawItem>& items, glm::ivec2 size);
    Batch& BatchFor(const Kind& kind, const UiRect& pixels, const Radial& radial);
    void DrawImage(Image& image, const UiRect& rect, TextureCache& textures);
    void DrawRawImage(RawImage& image, const UiRect& rect, TextureCache& textures);
    // The GL texture of a placed picture, and whether it has no see-through
    // pixel; 0 (a plain colour) without one.
    static unsigned PictureTexture(const std::shared_ptr<void>& picture, TextureCache& textures,
                                   bool& opaque);
    void DrawText(Text& text, const UiRect& rect, TextCache& texts);
    // A string laid out with its box's top-left corner at (x, y): a quad over its ink.
    void Ink(const TextCache::Rendered& r, float x, float y, const Color& color);
    void DrawFocus(const UiRect& focus);
    void DrawToast(const std::string& toast, TextCache& texts);
    const std::string& FontFile(const std::string& contentPath);
    void Clip(const UiRect& clip);
    // A rect in screen pixels with texture corners uv (u0, v0, u1, v1), sampling a GL texture (0: none).
    void Quad(const UiRect& rect, glm::vec4 uv, const Color& color, unsigned texture);
    // The same, unblended where the colour and an opaque texture allow.
    void Quad(const UiRect& rect, glm::vec4 uv, const Color& color, const Radial& radial, unsigned texture,
              bool opaqueTexture);
    // Draws the batches gathered, one call each.
    void Flush();

    ShaderProgram _program;
    ShaderProgram _plain; // plain colours: no texture, no fill
    unsigned _vao = 0;
    unsigned _vbo = 0;
    unsigned _ibo = 0;
    size_t _indexQuads = 0;
    glm::ivec2 _size{0};
    int _calls = 0;
    Scissor _clip;
    UiRect _clipRect;            // the same, top-left origin
    unsigned _white = 0;         // a text page, whose white block radial plain fills sample
    std::vector<Batch> _batches; // the first _used are this frame's; the rest keep their memory
    size_t _used = 0;
    std::vector<Vertex> _vertices;
    std::unordered_map<std::string, std::string> _fontFiles;
    struct {
        int screen, texture, radial, center, origin, amount, clockwise;
    } _u{};
    int _plainScreen = -1;
};

} // namespace engine
