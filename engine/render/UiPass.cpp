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
#include <iterator>

namespace engine {
namespace {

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

// Quads one batch holds at most.
constexpr size_t kMaxQuads = 4096;

const glm::vec2 kRadialOrigins[4] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}}; // bottom, right, top, left

} // namespace

UiPass::~UiPass() {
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
    if (!_program.Build("ui", kVertex, kFragment))
        return false;
    _u = {_program.Uniform("uScreen"),   _program.Uniform("uTexture"), _program.Uniform("uRadial"),
          _program.Uniform("uCenter"),   _program.Uniform("uOrigin"),  _program.Uniform("uAmount"),
          _program.Uniform("uClockwise")};
    glGenVertexArrays(1, &_vao);
    glGenBuffers(1, &_vbo);
    glGenBuffers(1, &_ibo);
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    glBufferData(GL_ARRAY_BUFFER, 4 * sizeof(Vertex), nullptr, GL_STREAM_DRAW);
    const struct {
        int size;
        size_t offset;
    } attributes[] = {{2, offsetof(Vertex, x)}, {2, offsetof(Vertex, u)}, {4, offsetof(Vertex, r)}};
    for (unsigned i = 0; i < std::size(attributes); ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribPointer(i, attributes[i].size, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<const void*>(attributes[i].offset));
    }
    // The index buffer belongs to the vertex array; it grows with the largest batch.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
    glBindVertexArray(0);
    _vertices.reserve(64 * 4);
    return true;
}

int UiPass::Draw(const std::vector<UiDrawItem>& items, const UiRect& focus, const std::string& toast,
                 TextureCache& textures, TextCache& texts, glm::ivec2 size) {
    _size = size;
    _calls = 0;
    if (size.x <= 0 || size.y <= 0)
        return 0;
    glViewport(0, 0, size.x, size.y);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_SCISSOR_TEST);
    _program.Use();
    glUniform2f(_u.screen, float(size.x), float(size.y));
    glUniform1i(_u.texture, 0);
    glUniform1i(_u.radial, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    _vertices.clear();

    for (const UiDrawItem& item : items) {
        if (item.clip.Empty() || item.screenRect.Empty())
            continue;
        Clip(item.clip);
        if (auto* image = dynamic_cast<Image*>(item.graphic))
            DrawImage(*image, item.screenRect, textures, texts);
        else if (auto* text = dynamic_cast<Text*>(item.graphic))
            DrawText(*text, item.screenRect, texts);
        else if (auto* raw = dynamic_cast<RawImage*>(item.graphic))
            DrawRawImage(*raw, item.screenRect, textures, texts);
    }
    Clip({0.0f, 0.0f, float(size.x), float(size.y)});
    if (!focus.Empty())
        DrawFocus(focus, texts);
    if (!toast.empty()) {
        DrawToast(toast, textures, texts);
    }
    Flush();
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    return _calls;
}

unsigned UiPass::PictureTexture(const std::shared_ptr<void>& placed, bool& plain, TextureCache& textures,
                                TextCache& texts) {
    // Pictures placed here are the renderer's own Texture type.
    auto picture = std::static_pointer_cast<Texture>(placed);
    unsigned texture = 0;
    plain = !picture || picture->Width() == 0 || picture->Height() == 0;
    if (plain) {
        // A plain colour samples white in a text page, so that it joins the texts' batch.
        texture = texts.IsPage(_batchTexture) ? _batchTexture : texts.FirstPage();
        plain = texture != 0;
    }
    if (!plain)
        texture = textures.Bind(picture);
    return texture;
}

void UiPass::DrawRawImage(RawImage& image, const UiRect& rect, TextureCache& textures, TextCache& texts) {
    bool plain = false;
    const unsigned texture = PictureTexture(image.picture, plain, textures, texts);
    Quad(rect, plain ? TextCache::WhiteUv() : glm::vec4(0, 0, 1, 1), image.DrawColor(), texture);
}

void UiPass::DrawImage(Image& image, const UiRect& rect, TextureCache& textures, TextCache& texts) {
    if (!image.picture && !image.Sprite().empty())
        image.picture = textures.Load(image.Sprite());
    bool plain = false;
    const unsigned texture = PictureTexture(image.picture, plain, textures, texts);
    auto uvOf = [plain](glm::vec4 uv) { return plain ? TextCache::WhiteUv() : uv; };
    Color color = image.DrawColor();
    if (image.imageType != Image::Type::Filled) {
        Quad(rect, uvOf({0, 0, 1, 1}), color, texture);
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
            r.y = rect.y + rect.height - r.height;
            uv.y = 1.0f - f;
        }
        break;
    case Image::FillMethod::Radial360: {
        Radial radial;
        radial.on = f < 1.0f;
        radial.center = rect.Center();
        radial.origin = kRadialOrigins[std::clamp(image.fillOrigin, 0, 3)];
        radial.amount = f;
        radial.clockwise = image.fillClockwise;
        Quad(rect, uvOf(uv), color, radial, texture);
        return;
    }
    }
    Quad(r, uvOf(uv), color, texture);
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
    return _fontFiles.emplace(contentPath, std::move(file)).first->second;
}

void UiPass::DrawText(Text& text, const UiRect& rect, TextCache& texts) {
    RectTransform* rt = text.GetRectTransform();
    Canvas* canvas = rt ? rt->GetCanvas() : nullptr;
    float scale = (rt ? rt->CanvasScale().y : 1.0f) * (canvas ? canvas->ScaleFactor() : 1.0f);
    int pixels = int(std::lround(float(text.fontSize) * scale));
    if (pixels <= 0)
        return;
    int column = int(text.alignment) % 3;
    int row = int(text.alignment) / 3;
    auto align = column == 1   ? TextCache::Align::Center
                 : column == 2 ? TextCache::Align::Right
                               : TextCache::Align::Left;
    const TextCache::Rendered* r =
        texts.Get(FontFile(text.font), pixels, int(std::floor(rect.width)), align, text.text);
    if (!r)
        return;
    float x = rect.x + (rect.width - float(r->width)) * 0.5f * float(column);
    float y = rect.y + (rect.height - float(r->height)) * 0.5f * float(row);
    Quad({std::round(x), std::round(y), float(r->width), float(r->height)}, r->uv, text.DrawColor(),
         r->texture);
}

void UiPass::DrawFocus(const UiRect& focus, TextCache& texts) {
    // A warm frame just outside the control, thick enough to see at a glance.
    const float gap = 3.0f, line = 4.0f;
    const Color color{1.0f, 0.82f, 0.2f, 1.0f};
    const unsigned texture = texts.FirstPage();
    const float x0 = focus.x - gap - line, y0 = focus.y - gap - line;
    const float w = focus.width + 2 * (gap + line), h = focus.height + 2 * (gap + line);
    const UiRect sides[] = {
        {x0, y0, w, line}, {x0, y0 + h - line, w, line}, {x0, y0, line, h}, {x0 + w - line, y0, line, h}};
    for (const UiRect& side : sides)
        Quad(side, TextCache::WhiteUv(), color, texture);
}

void UiPass::DrawToast(const std::string& toast, TextureCache& textures, TextCache& texts) {
    float s = float(_size.y) / 720.0f;
    float pad = std::round(16.0f * s);
    const TextCache::Rendered* r = texts.Get({}, int(std::lround(28.0f * s)), int(float(_size.x) * 0.8f),
                                             TextCache::Align::Center, toast);
    if (!r)
        return;
    float w = float(r->width) + 2 * pad;
    float h = float(r->height) + 2 * pad;
    UiRect box{std::round((float(_size.x) - w) * 0.5f), std::round(float(_size.y) - h - 80.0f * s), w, h};
    if (texts.IsPage(r->texture))
        Quad(box, TextCache::WhiteUv(), {0.1f, 0.1f, 0.1f, 0.8f}, r->texture);
    else
        Quad(box, {0, 0, 1, 1}, {0.1f, 0.1f, 0.1f, 0.8f}, textures.Bind(nullptr));
    Quad({box.x + pad, box.y + pad, float(r->width), float(r->height)}, r->uv, Color::White(), r->texture);
}

void UiPass::Clip(const UiRect& clip) {
    int x0 = int(std::floor(clip.x)), x1 = int(std::ceil(clip.x + clip.width));
    int y0 = int(std::floor(clip.y)), y1 = int(std::ceil(clip.y + clip.height));
    _clip = {x0, _size.y - y1, std::max(x1 - x0, 0), std::max(y1 - y0, 0)};
}

void UiPass::Quad(const UiRect& rect, glm::vec4 uv, const Color& color, unsigned texture) {
    Quad(rect, uv, color, Radial{}, texture);
}

void UiPass::Quad(const UiRect& rect, glm::vec4 uv, const Color& color, const Radial& radial,
                  unsigned texture) {
    if (rect.Empty() || color.a <= 0.0f)
        return;
    if (radial.on || _clip != _batchClip || texture != _batchTexture || _vertices.size() >= kMaxQuads * 4)
        Flush();
    _batchClip = _clip;
    _batchTexture = texture;
    float x0 = rect.x, y0 = rect.y, x1 = rect.x + rect.width, y1 = rect.y + rect.height;
    // The corners in the order of a strip: its two triangles share the diagonal from (x1, y0) to (x0, y1).
    _vertices.push_back({x0, y0, uv.x, uv.y, color.r, color.g, color.b, color.a});
    _vertices.push_back({x1, y0, uv.z, uv.y, color.r, color.g, color.b, color.a});
    _vertices.push_back({x0, y1, uv.x, uv.w, color.r, color.g, color.b, color.a});
    _vertices.push_back({x1, y1, uv.z, uv.w, color.r, color.g, color.b, color.a});
    if (radial.on) {
        // A partial radial fill is drawn alone, with its sweep in uniforms.
        glUniform1i(_u.radial, 1);
        glUniform2f(_u.center, radial.center.x, radial.center.y);
        glUniform2f(_u.origin, radial.origin.x, radial.origin.y);
        glUniform1f(_u.amount, radial.amount);
        glUniform1i(_u.clockwise, radial.clockwise ? 1 : 0);
        Flush();
        glUniform1i(_u.radial, 0);
    }
}

void UiPass::Flush() {
    if (_vertices.empty())
        return;
    size_t quads = _vertices.size() / 4;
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
    glScissor(_batchClip.x, _batchClip.y, _batchClip.width, _batchClip.height);
    glBindTexture(GL_TEXTURE_2D, _batchTexture);
    glDrawElements(GL_TRIANGLES, GLsizei(quads * 6), GL_UNSIGNED_INT, nullptr);
    ++_calls;
    _vertices.clear();
}

} // namespace engine
