#include "engine/render/UiPass.h"

#include "engine/render/TextCache.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/render/Window.h"
#include "engine/serialize/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <epoxy/gl.h>

namespace engine {
namespace {

const char* kVertex = R"(
layout(location = 0) in vec2 aPosition; // screen pixels, top-left origin
layout(location = 1) in vec2 aUv;
uniform vec2 uScreen;
out vec2 vUv;
out vec2 vPixel;
void main() {
    vUv = aUv;
    vPixel = aPosition;
    gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// A radial fill keeps the part of the sweep from the origin direction
// (screen space, y down, so a growing angle turns clockwise).
const char* kFragment = R"(
in vec2 vUv;
in vec2 vPixel;
uniform sampler2D uTexture;
uniform vec4 uColor;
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
    fragColor = texture(uTexture, vUv) * uColor;
}
)";

const glm::vec2 kRadialOrigins[4] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}}; // bottom, right, top, left

} // namespace

UiPass::~UiPass() {
    if (!Window::HasCurrentContext())
        return;
    if (_vbo)
        glDeleteBuffers(1, &_vbo);
    if (_vao)
        glDeleteVertexArrays(1, &_vao);
}

bool UiPass::Build() {
    if (!_program.Build("ui", kVertex, kFragment))
        return false;
    _u = {_program.Uniform("uScreen"), _program.Uniform("uColor"),    _program.Uniform("uTexture"),
          _program.Uniform("uRadial"), _program.Uniform("uCenter"),   _program.Uniform("uOrigin"),
          _program.Uniform("uAmount"), _program.Uniform("uClockwise")};
    glGenVertexArrays(1, &_vao);
    glGenBuffers(1, &_vbo);
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    glBufferData(GL_ARRAY_BUFFER, 16 * sizeof(float), nullptr, GL_DYNAMIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), reinterpret_cast<const void*>(8));
    glBindVertexArray(0);
    return true;
}

int UiPass::Draw(const std::vector<UiDrawItem>& items, const std::string& toast, TextureCache& textures,
                 TextCache& texts, glm::ivec2 size) {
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
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);

    for (const UiDrawItem& item : items) {
        if (item.clip.Empty() || item.screenRect.Empty())
            continue;
        Clip(item.clip);
        if (auto* image = dynamic_cast<Image*>(item.graphic))
            DrawImage(*image, item.screenRect, textures);
        else if (auto* text = dynamic_cast<Text*>(item.graphic))
            DrawText(*text, item.screenRect, texts);
    }
    if (!toast.empty()) {
        Clip({0.0f, 0.0f, float(size.x), float(size.y)});
        DrawToast(toast, textures, texts);
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    return _calls;
}

void UiPass::DrawImage(Image& image, const UiRect& rect, TextureCache& textures) {
    if (!image.picture && !image.Sprite().empty())
        image.picture = textures.Load(image.Sprite());
    // Pictures placed here are the renderer's own Texture type.
    textures.Bind(std::static_pointer_cast<Texture>(image.picture));
    Color color = image.DrawColor();
    if (image.imageType != Image::Type::Filled) {
        Quad(rect, {0, 0, 1, 1}, color);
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
        Quad(rect, uv, color, radial);
        return;
    }
    }
    Quad(r, uv, color);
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
    std::string font = text.font.empty() ? std::string() : (Resources::ContentRoot() / text.font).string();
    const TextCache::Rendered* r = texts.Get(font, pixels, int(std::floor(rect.width)), align, text.text);
    if (!r)
        return;
    float x = rect.x + (rect.width - float(r->width)) * 0.5f * float(column);
    float y = rect.y + (rect.height - float(r->height)) * 0.5f * float(row);
    glBindTexture(GL_TEXTURE_2D, r->texture);
    Quad({std::round(x), std::round(y), float(r->width), float(r->height)}, {0, 0, 1, 1}, text.DrawColor());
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
    textures.Bind(nullptr);
    Quad(box, {0, 0, 1, 1}, {0.1f, 0.1f, 0.1f, 0.8f});
    glBindTexture(GL_TEXTURE_2D, r->texture);
    Quad({box.x + pad, box.y + pad, float(r->width), float(r->height)}, {0, 0, 1, 1}, Color::White());
}

void UiPass::Clip(const UiRect& clip) {
    int x0 = int(std::floor(clip.x)), x1 = int(std::ceil(clip.x + clip.width));
    int y0 = int(std::floor(clip.y)), y1 = int(std::ceil(clip.y + clip.height));
    glScissor(x0, _size.y - y1, std::max(x1 - x0, 0), std::max(y1 - y0, 0));
}

void UiPass::Quad(const UiRect& rect, glm::vec4 uv, const Color& color) {
    Quad(rect, uv, color, Radial{});
}

void UiPass::Quad(const UiRect& rect, glm::vec4 uv, const Color& color, const Radial& radial) {
    if (rect.Empty() || color.a <= 0.0f)
        return;
    float x0 = rect.x, y0 = rect.y, x1 = rect.x + rect.width, y1 = rect.y + rect.height;
    const float v[16] = {x0, y0, uv.x, uv.y, x1, y0, uv.z, uv.y, x0, y1, uv.x, uv.w, x1, y1, uv.z, uv.w};
    glBufferData(GL_ARRAY_BUFFER, sizeof v, v, GL_DYNAMIC_DRAW);
    glUniform4f(_u.color, color.r, color.g, color.b, color.a);
    glUniform1i(_u.radial, radial.on ? 1 : 0);
    if (radial.on) {
        glUniform2f(_u.center, radial.center.x, radial.center.y);
        glUniform2f(_u.origin, radial.origin.x, radial.origin.y);
        glUniform1f(_u.amount, radial.amount);
        glUniform1i(_u.clockwise, radial.clockwise ? 1 : 0);
    }
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    ++_calls;
}

} // namespace engine
