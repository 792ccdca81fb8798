/*
 * Turns a draw-ordered list of UI items into batched GL draw calls. Draw sets the clip for an item
 * and hands it to the helper for its kind; the helpers reduce images, texts, the focus frame and
 * the toast to calls of Quad, which picks texture and blending and appends four vertices to the
 * batch BatchFor chooses. Apart from the clear for a covering image, nothing is drawn until Flush
 * uploads the vertices and walks the batches. The helpers read _size, _clip, _clipRect and _used,
 * so they work only inside a Draw, and Build must have succeeded first with a GL context current.
 */
#include "engine/render/UiPass.h"

#include "engine/core/Log.h"
#include "engine/image/Texture.h"
#include "engine/render/TextCache.h"
#include "engine/render/TextureCache.h"
#include "engine/render/Window.h"
#include "engine/serialize/ContentPath.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <epoxy/gl.h>
#include <glm/common.hpp>
#include <iterator>

namespace engine {
namespace {

// Maps pixels to clip space with y flipped: on a 1280x720 screen (0, 0) becomes (-1, 1) and (1280,
// 720) becomes (1, -1). vPixel carries the interpolated pixel position that the radial cut
// measures its angle from. The colour can be flat because Quad gives its four corners the same
// one.
const char* kVertex = R"(
layout(location = 0) in vec2 aPosition; // screen pixels, top-left origin
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec2 vPixel;
flat out vec4 vColor;
void main() {
    vUv = aUv;
    vPixel = aPosition;
    vColor = aColor;
    gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// A radial fill keeps the part of the sweep from the origin direction
// (screen space, y down, so a growing angle turns clockwise). It is a
// uniform, so the software rasteriser skips it for every other quad.
const char* kFragment = R"(
in vec2 vUv;
in vec2 vPixel;
flat in vec4 vColor;
uniform sampler2D uTexture;
uniform int uRadial;
uniform vec2 uCenter;
uniform vec2 uOrigin;
uniform float uAmount;
uniform int uClockwise;
out vec4 fragColor;
const float TAU = 6.28318530718;
void main() {
    if (uRadial != 0) {
        vec2 d = vPixel - uCenter;
        float a = atan(d.y, d.x) - atan(uOrigin.y, uOrigin.x);
        a = mod(a + 2.0 * TAU, TAU);
        if (uClockwise == 0)
            a = mod(TAU - a, TAU);
        if (a > uAmount * TAU)
            discard;
    }
    fragColor = texture(uTexture, vUv) * vColor;
}
)";

// Plain colours: the colour of the quad, nothing sampled and nothing per pixel.
const char* kPlainVertex = R"(
layout(location = 0) in vec2 aPosition; // screen pixels, top-left origin
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
flat out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

const char* kPlainFragment = R"(
flat in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// An image drawn as a clear: plain, opaque and over every pixel of the screen.
bool IsCover(const UiDrawItem& item, glm::ivec2 size) {
    const UiRect screen{0.0f, 0.0f, float(size.x), float(size.y)};
    if (item.graphic->GetKind() != Graphic::Kind::Image)
        return false;
    auto* image = static_cast<Image*>(item.graphic);
    // Intersecting with the screen gives the screen back only when the rect contains it, so a rect
    // half a pixel short does not count. The clip has to pass the same test, or a mask would leave
    // part of the screen showing what lies below.
    return image->imageType == Image::Type::Simple && !image->picture && image->Sprite().empty() &&
           image->DrawColor().a >= 1.0f && item.screenRect.Intersect(screen) == screen &&
           item.clip.Intersect(screen) == screen;
}

// The comparisons are strict, so rects that only share an edge do not overlap: x from 0 to 10 and
// x from 10 to 20 may still be reordered by BatchFor.
bool Overlap(const UiRect& a, const UiRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// Indexed by an image's fillOrigin. Screen y runs down, so (0, 1) points at the bottom.
const glm::vec2 kRadialOrigins[4] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}}; // bottom, right, top, left

} // namespace

UiPass::~UiPass() {
    // GL calls need a current context; without one the names are left alone, since they belong to
    // a context this thread can no longer reach.
    if (!Window::HasCurrentContext())
        return;
    if (_ibo)
        glDeleteBuffers(1, &_ibo);
    if (_vbo)
        glDeleteBuffers(1, &_vbo);
    if (_vao)
        glDeleteVertexArrays(1, &_vao);
}

bool UiPass::Build() {
    if (!_program.Build("ui", kVertex, kFragment) || !_plain.Build("ui plain", kPlainVertex, kPlainFragment))
        return false;
    _plainScreen = _plain.Uniform("uScreen");
    // Filled by position, so the order here must match the members of _u in the header.
    _u = {_program.Uniform("uScreen"),   _program.Uniform("uTexture"), _program.Uniform("uRadial"),
          _program.Uniform("uCenter"),   _program.Uniform("uOrigin"),  _program.Uniform("uAmount"),
          _program.Uniform("uClockwise")};
    glGenVertexArrays(1, &_vao);
    glGenBuffers(1, &_vbo);
    glGenBuffers(1, &_ibo);
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    // Room for one quad to start with; Flush gives the buffer new storage whenever it draws.
    glBufferData(GL_ARRAY_BUFFER, 4 * sizeof(Vertex), nullptr, GL_STREAM_DRAW);
    // The place in this array is the shader location: 0 position, 1 uv, 2 colour. The plain shader
    // reads only 0 and 2, which lets both programs share one vertex array.
    const struct {
        int size;
        size_t offset;
    } attributes[] = {{2, offsetof(Vertex, x)}, {2, offsetof(Vertex, u)}, {4, offsetof(Vertex, r)}};
    for (unsigned i = 0; i < std::size(attributes); ++i) {
        glEnableVertexAttribArray(i);
        // The vertex array records the buffer bound to GL_ARRAY_BUFFER at this call, so _vbo must
        // be bound before it. Resizing that same buffer later leaves the attributes valid.
        glVertexAttribPointer(i, attributes[i].size, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<const void*>(attributes[i].offset));
    }
    // The index buffer belongs to the vertex array; it grows with the largest batch.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
    glBindVertexArray(0);
    return true;
}

int UiPass::LastCover(const std::vector<UiDrawItem>& items, glm::ivec2 size) {
    // Tests before it decrements, so the unsigned index never wraps inside the loop and an empty
    // list falls through to -1.
    for (size_t i = items.size(); i-- > 0;)
        if (IsCover(items[i], size))
            return int(i);
    return -1;
}

// Shares its search with Draw, so for a non-empty size a caller that skips the scene on this
// answer gets the clear from a Draw with the same items.
bool UiPass::Covers(const std::vector<UiDrawItem>& items, glm::ivec2 size) {
    return LastCover(items, size) >= 0;
}

int UiPass::Draw(const std::vector<UiDrawItem>& items, const UiRect& focus, const std::string& toast,
                 TextureCache& textures, TextCache& texts, glm::ivec2 size) {
    _size = size;
    _calls = 0;
    // An empty target has nothing to draw on, and the vertex shaders divide by the size.
    if (size.x <= 0 || size.y <= 0)
        return 0;
    glViewport(0, 0, size.x, size.y);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glActiveTexture(GL_TEXTURE0);
    _white = texts.FirstPage();
    // Only the count is reset; the old batches keep the capacity of their vectors for this frame.
    _used = 0;

    // What lies under an opaque screen-filling image never shows.
    size_t from = 0;
    if (int cover = LastCover(items, size); cover >= 0) {
        Color c = items[size_t(cover)].graphic->DrawColor();
        // glClear obeys the scissor test, so a scissor left on would limit the clear to its box.
        glDisable(GL_SCISSOR_TEST);
        glClearColor(c.r, c.g, c.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        // The cover itself is done by the clear: with it at index 5, drawing starts at item 6.
        from = size_t(cover) + 1;
    }
    for (size_t i = from; i < items.size(); ++i) {
        const UiDrawItem& item = items[i];
        if (item.clip.Empty() || item.screenRect.Empty())
            continue;
        // Has to come before the helpers, because Quad stores the current clip in the batch kind.
        Clip(item.clip);
        switch (item.graphic->GetKind()) {
        case Graphic::Kind::Image:
            DrawImage(*static_cast<Image*>(item.graphic), item.screenRect, textures);
            break;
        case Graphic::Kind::Text:
            DrawText(*static_cast<Text*>(item.graphic), item.screenRect, texts);
            break;
        case Graphic::Kind::RawImage:
            DrawRawImage(*static_cast<RawImage*>(item.graphic), item.screenRect, textures);
            break;
        case Graphic::Kind::Plain:
            break;
        }
    }
    // The focus frame and the toast belong to no item, so the last item's mask must not cut them.
    Clip({0.0f, 0.0f, float(size.x), float(size.y)});
    if (!focus.Empty())
        DrawFocus(focus);
    if (!toast.empty())
        DrawToast(toast, texts);
    Flush();
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    return _calls;
}

unsigned UiPass::PictureTexture(const std::shared_ptr<void>& placed, TextureCache& textures, bool& opaque) {
    // Pictures placed here are the renderer's own Texture type.
    auto picture = std::static_pointer_cast<Texture>(placed);
    // Set before the early return, so a missing or empty picture reports false along with texture
    // 0, and Quad then draws it as a plain colour.
    opaque = false;
    if (!picture || picture->Width() == 0 || picture->Height() == 0)
        return 0;
    unsigned texture = textures.Bind(picture);
    opaque = textures.IsOpaque(picture.get());
    return texture;
}

void UiPass::DrawRawImage(RawImage& image, const UiRect& rect, TextureCache& textures) {
    bool opaque = false;
    // Unlike DrawImage this loads nothing: a raw image without a picture placed in it is drawn as
    // a plain colour.
    unsigned texture = PictureTexture(image.picture, textures, opaque);
    Quad(rect, {0, 0, 1, 1}, image.DrawColor(), Radial{}, texture, opaque);
}

void UiPass::DrawImage(Image& image, const UiRect& rect, TextureCache& textures) {
    // The loaded picture is kept in the image, so later frames skip this step. While Load gives
    // nothing, it is asked again on each draw and the quad is a plain colour.
    if (!image.picture && !image.Sprite().empty())
        image.picture = textures.Load(image.Sprite());
    bool opaque = false;
    const unsigned texture = PictureTexture(image.picture, textures, opaque);
    Color color = image.DrawColor();
    if (image.imageType != Image::Type::Filled) {
        Quad(rect, {0, 0, 1, 1}, color, Radial{}, texture, opaque);
        return;
    }
    float f = image.FillAmount();
    if (f <= 0.0f)
        return;
    UiRect r = rect;
    glm::vec4 uv{0, 0, 1, 1};
    bool fromEnd = image.fillOrigin == 1;
    switch (image.fillMethod) {
    case Image::FillMethod::Horizontal:
        // Rect and uv shrink by the same fraction, so the picture is cropped and not squashed. For
        // x 100, width 200 and f 0.25 from the end, the quad is 50 wide at x 250 and u starts at
        // 0.75.
        r.width = rect.width * f;
        if (fromEnd) {
            r.x = rect.x + rect.width - r.width;
            uv.x = 1.0f - f;
        } else {
            uv.z = f;
        }
        break;
    case Image::FillMethod::Vertical:
        // Origin 0 is the bottom; screen y and texture v both run down.
        r.height = rect.height * f;
        if (fromEnd) {
            uv.w = f;
        } else {
            // Filling from the bottom moves the top edge down: with y 0, height 100 and f 0.25 the
            // quad starts at y 75 and v at 0.75.
            r.y = rect.y + rect.height - r.height;
            uv.y = 1.0f - f;
        }
        break;
    case Image::FillMethod::Radial360: {
        Radial radial;
        // A full sweep cuts nothing, so it goes as an ordinary quad that can join a batch.
        radial.on = f < 1.0f;
        radial.center = rect.Center();
        // The clamp keeps an origin outside 0 to 3 from reading past the table.
        radial.origin = kRadialOrigins[std::clamp(image.fillOrigin, 0, 3)];
        radial.amount = f;
        radial.clockwise = image.fillClockwise;
        Quad(rect, uv, color, radial, texture, opaque);
        return;
    }
    }
    Quad(r, uv, color, Radial{}, texture, opaque);
}

// A font's file by content path; one that leaves the content folder is
// refused once and drawn in the default font.
const std::string& UiPass::FontFile(const std::string& contentPath) {
    auto it = _fontFiles.find(contentPath);
    if (it != _fontFiles.end())
        return it->second;
    std::string file, error;
    if (!contentPath.empty()) {
        file = ContentPath::Resolve(contentPath, error).string();
        if (file.empty())
            Log::Error("Text: {}", error);
    }
    // An empty result is stored too, which is why a refused path logs its error only once.
    // References to the map's values survive rehashing, so the returned one stays valid as more
    // fonts are added.
    return _fontFiles.emplace(contentPath, std::move(file)).first->second;
}

void UiPass::DrawText(Text& text, const UiRect& rect, TextCache& texts) {
    RectTransform* rt = text.GetRectTransform();
    Canvas* canvas = rt ? rt->GetCanvas() : nullptr;
    // The glyph size follows both the object's scale within the canvas and the canvas's own: font
    // size 20 at scales 2 and 1.5 is laid out at 60 pixels.
    float scale = (rt ? rt->CanvasScale().y : 1.0f) * (canvas ? canvas->ScaleFactor() : 1.0f);
    int pixels = int(std::lround(float(text.fontSize) * scale));
    if (pixels <= 0)
        return;
    // Alignment values run row by row over a 3x3 grid: 5 gives column 2 and row 1, the right side
    // at middle height.
    int column = int(text.alignment) % 3;
    int row = int(text.alignment) / 3;
    auto align = column == 1   ? TextCache::Align::Center
                 : column == 2 ? TextCache::Align::Right
                               : TextCache::Align::Left;
    const TextCache::Rendered* r =
        texts.Get(FontFile(text.font), pixels, int(std::floor(rect.width)), align, text.text);
    if (!r)
        return;
    // The column takes none, half or all of the spare width: a text 120 wide in a rect of 200 is
    // shifted by 0, 40 or 80. Rows do the same with the height.
    float x = rect.x + (rect.width - float(r->width)) * 0.5f * float(column);
    float y = rect.y + (rect.height - float(r->height)) * 0.5f * float(row);
    Ink(*r, std::round(x), std::round(y), text.DrawColor());
}

void UiPass::Ink(const TextCache::Rendered& r, float x, float y, const Color& color) {
    // A layout without ink adds no quad. Using the ink's rect and not the whole box also gives
    // BatchFor fewer overlaps to stop at.
    if (r.inkWidth > 0)
        Quad({x + float(r.inkX), y + float(r.inkY), float(r.inkWidth), float(r.inkHeight)}, r.uv, color,
             r.texture);
}

void UiPass::DrawFocus(const UiRect& focus) {
    // A warm frame just outside the control, thick enough to see at a glance.
    const float gap = 3.0f, line = 4.0f;
    const Color color{1.0f, 0.82f, 0.2f, 1.0f};
    // A control at x 100 and 50 wide gets a frame from 93 to 157, its right bar starting at 153.
    // The bars overlap at the corners, which does not show because the colour is opaque.
    const float x0 = focus.x - gap - line, y0 = focus.y - gap - line;
    const float w = focus.width + 2 * (gap + line), h = focus.height + 2 * (gap + line);
    const UiRect sides[] = {
        {x0, y0, w, line}, {x0, y0 + h - line, w, line}, {x0, y0, line, h}, {x0 + w - line, y0, line, h}};
    for (const UiRect& side : sides)
        Quad(side, {}, color, 0);
}

void UiPass::DrawToast(const std::string& toast, TextCache& texts) {
    // Sizes are given for a screen 720 high: at 1080 s is 1.5, so the padding is 24, the text 42
    // and the bottom margin 120 pixels.
    float s = float(_size.y) / 720.0f;
    float pad = std::round(16.0f * s);
    const TextCache::Rendered* r = texts.Get({}, int(std::lround(28.0f * s)), int(float(_size.x) * 0.8f),
                                             TextCache::Align::Center, toast);
    if (!r)
        return;
    float w = float(r->width) + 2 * pad;
    float h = float(r->height) + 2 * pad;
    UiRect box{std::round((float(_size.x) - w) * 0.5f), std::round(float(_size.y) - h - 80.0f * s), w, h};
    // The box goes in before its text; the two overlap, so the batching keeps this order on
    // screen.
    Quad(box, {}, {0.1f, 0.1f, 0.1f, 0.8f}, 0);
    Ink(*r, box.x + pad, box.y + pad, Color::White());
}

void UiPass::Clip(const UiRect& clip) {
    // Rounds outwards so that pixels partly inside the clip are kept: x 10.4 with width 20.2
    // becomes 10 to 31.
    int x0 = int(std::floor(clip.x)), x1 = int(std::ceil(clip.x + clip.width));
    int y0 = int(std::floor(clip.y)), y1 = int(std::ceil(clip.y + clip.height));
    // GL counts scissor rows from the bottom: on a screen 720 high, a clip from y 100 to 300
    // starts at 420. Negative sizes are raised to 0 because glScissor rejects them.
    _clip = {x0, _size.y - y1, std::max(x1 - x0, 0), std::max(y1 - y0, 0)};
    _clipRect = {float(x0), float(y0), float(_clip.width), float(_clip.height)};
}

void UiPass::Quad(const UiRect& rect, glm::vec4 uv, const Color& color, unsigned texture) {
    // Passing false for the opaque texture means that a textured quad sent this way is blended.
    Quad(rect, uv, color, Radial{}, texture, false);
}

void UiPass::Quad(const UiRect& rect, glm::vec4 uv, const Color& color, const Radial& radial,
                  unsigned texture, bool opaqueTexture) {
    // The clipped rect serves only to drop unseen quads and to test overlap. The vertices below
    // keep the full rect, so the uv corners still fit, and the scissor does the cutting.
    UiRect pixels = rect.Intersect(_clipRect);
    if (pixels.Empty() || color.a <= 0.0f)
        return;
    if (radial.on && !texture) {
        // The sweep is cut per pixel in the textured shader: a plain one samples white there.
        texture = _white;
        uv = TextCache::WhiteUv();
    }
    // Blending is skipped only for a full-alpha colour that is plain or on an opaque texture. A
    // radial fill over _white counts as textured and is blended.
    const bool blend = color.a < 1.0f || (texture != 0 && !opaqueTexture);
    // The reference points into _batches and holds only until the next BatchFor, which may grow
    // that vector.
    Batch& batch = BatchFor({texture, blend, _clip}, pixels, radial);
    float x0 = rect.x, y0 = rect.y, x1 = rect.x + rect.width, y1 = rect.y + rect.height;
    // The corners in the order of a strip: its two triangles share the diagonal from (x1, y0) to (x0, y1).
    batch.vertices.push_back({x0, y0, uv.x, uv.y, color.r, color.g, color.b, color.a});
    batch.vertices.push_back({x1, y0, uv.z, uv.y, color.r, color.g, color.b, color.a});
    batch.vertices.push_back({x0, y1, uv.x, uv.w, color.r, color.g, color.b, color.a});
    batch.vertices.push_back({x1, y1, uv.z, uv.w, color.r, color.g, color.b, color.a});
}

UiPass::Batch& UiPass::BatchFor(const Kind& kind, const UiRect& pixels, const Radial& radial) {
    // The latest batch of this kind that nothing drawn after it overlaps.
    Batch* join = nullptr;
    // Walks back from the newest batch. With a text batch followed by an image batch, a new text
    // quad joins the first if it touches no image quad; otherwise it must start a third to stay on
    // top. A radial fill skips the search, as its sweep is set per draw call.
    for (size_t i = _used; !radial.on && i-- > 0;) {
        Batch& b = _batches[i];
        // Checked before the overlap, because quads within one batch are drawn in the order they
        // were added and may cover each other.
        if (!b.radial.on && b.kind == kind) {
            join = &b;
            break;
        }
        // The bounds are a cheap first test. They also span the gaps between distant quads, so a
        // hit is confirmed against the single rects before the search gives up.
        if (Overlap(b.bounds, pixels) &&
            std::any_of(b.rects.begin(), b.rects.end(), [&](const UiRect& r) { return Overlap(r, pixels); }))
            break;
    }
    if (!join) {
        // Slots past _used are left from earlier frames and are reused before the vector grows, so
        // everything but the vectors' capacity must be set afresh here.
        if (_used == _batches.size())
            _batches.emplace_back();
        join = &_batches[_used++];
        join->kind = kind;
        join->radial = radial;
        join->bounds = pixels;
        join->rects.clear();
        join->vertices.clear();
    }
    glm::vec2 lo = glm::min(join->bounds.Min(), pixels.Min()),
              hi = glm::max(join->bounds.Max(), pixels.Max());
    join->bounds = UiRect::FromMinMax(lo, hi);
    join->rects.push_back(pixels);
    return *join;
}

void UiPass::Flush() {
    // Every batch's quads in one buffer, in batch order.
    _vertices.clear();
    for (size_t i = 0; i < _used; ++i) {
        Batch& b = _batches[i];
        // Counted in quads: four vertices each here, six indices each when drawing.
        b.first = _vertices.size() / 4;
        b.quads = b.vertices.size() / 4;
        _vertices.insert(_vertices.end(), b.vertices.begin(), b.vertices.end());
    }
    size_t quads = _vertices.size() / 4;
    if (quads == 0)
        return;
    // Bound before the index upload below, since the GL_ELEMENT_ARRAY_BUFFER binding is part of
    // the vertex array.
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    // Indices depend only on a quad's position, so they are rebuilt only when a frame needs more
    // than ever before. Growing at least twofold keeps that rare: needing 101 with room for 100
    // makes 200.
    if (quads > _indexQuads) {
        // Two triangles per quad as a strip would make them: (0, 1, 2) and (2, 1, 3).
        size_t grown = std::max(quads, _indexQuads * 2);
        std::vector<uint32_t> indices;
        indices.reserve(grown * 6);
        for (uint32_t q = 0; q < grown; ++q)
            for (uint32_t i : {0u, 1u, 2u, 2u, 1u, 3u})
                indices.push_back(q * 4 + i);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint32_t)), indices.data(),
                     GL_STATIC_DRAW);
        _indexQuads = grown;
    }
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(_vertices.size() * sizeof(Vertex)), _vertices.data(),
                 GL_STREAM_DRAW);
    glEnable(GL_SCISSOR_TEST);
    // Colour uses ordinary alpha blending, while alpha adds up as coverage: drawing alpha 0.25
    // over 1 gives 0.25 + 0.75 = 1, so an opaque target stays opaque.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // -1 matches neither choice, so the first batch sets both the program and the blending.
    int program = -1, blend = -1;
    for (size_t i = 0; i < _used; ++i) {
        const Batch& b = _batches[i];
        if (int want = b.kind.texture ? 1 : 0; want != program) {
            (want ? _program : _plain).Use();
            // Uniforms go to the program in use, so this has to follow Use; each program has its
            // own screen size.
            glUniform2f(want ? _u.screen : _plainScreen, float(_size.x), float(_size.y));
            if (want)
                glUniform1i(_u.texture, 0);
            program = want;
        }
        if (int want = b.kind.blend ? 1 : 0; want != blend) {
            (want ? glEnable : glDisable)(GL_BLEND);
            blend = want;
        }
        if (b.kind.texture)
            glBindTexture(GL_TEXTURE_2D, b.kind.texture);
        if (b.radial.on) {
            // A partial radial fill is drawn alone, with its sweep in uniforms.
            glUniform1i(_u.radial, 1);
            glUniform2f(_u.center, b.radial.center.x, b.radial.center.y);
            glUniform2f(_u.origin, b.radial.origin.x, b.radial.origin.y);
            glUniform1f(_u.amount, b.radial.amount);
            glUniform1i(_u.clockwise, b.radial.clockwise ? 1 : 0);
        }
        glScissor(b.kind.clip.x, b.kind.clip.y, b.kind.clip.width, b.kind.clip.height);
        // The offset is in bytes: a batch whose first quad is 10 skips 60 indices, 240 bytes.
        glDrawElements(GL_TRIANGLES, GLsizei(b.quads * 6), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(b.first * 6 * sizeof(uint32_t)));
        // Uniform values stay with the program, so without this reset the next textured batch
        // would be cut by the same sweep.
        if (b.radial.on)
            glUniform1i(_u.radial, 0);
        ++_calls;
    }
}

} // namespace engine
