/*
 * Converts between screen pixels and canvas units and lists enabled canvases with the world's
 * UiScreen service. The screen size lives in that service, and the scale is derived from it on
 * each call, so a new size takes effect without any update here. A ScreenMap is the exception: it
 * keeps the values it was made with.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/World.h"
#include "engine/serialize/Reflect.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiScreen.h"

#include <algorithm>
#include <cmath>

namespace engine {

float Canvas::ScaleFactorAt(glm::vec2 screen) const {
    // A factor of 1 avoids dividing by zero and taking the logarithm of zero or less.
    if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f || screen.x <= 0.0f ||
        screen.y <= 0.0f)
        return 1.0f;
    if (screenMatchMode == ScreenMatchMode::Expand)
        return std::min(screen.x / referenceResolution.x, screen.y / referenceResolution.y);
    float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    float byWidth = std::log2(screen.x / referenceResolution.x);
    float byHeight = std::log2(screen.y / referenceResolution.y);
    // Blending logarithms makes opposite ratios cancel: with width ratio 2, height ratio 0.5 and
    // match 0.5, the logs 1 and -1 average to 0 and the factor is 1, where a plain average would
    // give 1.25.
    return std::exp2(byWidth + (byHeight - byWidth) * match);
}

glm::vec2 Canvas::Size() const {
    return ScreenSize() / ScaleFactor();
}

glm::vec2 Canvas::ScreenToCanvas(glm::vec2 p) const {
    float s = ScaleFactor();
    // Flips y before scaling: at scale 2 on a 1440 pixel high screen, pixel row 0 becomes canvas y
    // 720.
    return {p.x / s, (ScreenSize().y - p.y) / s};
}

Canvas::ScreenMap Canvas::ToScreenMap() const {
    glm::vec2 screen = ScreenSize();
    return {ScaleFactorAt(screen), screen.y};
}

glm::vec2 Canvas::CanvasToScreen(glm::vec2 p) const {
    return ToScreenMap().ToScreen(p);
}

UiRect Canvas::CanvasToScreen(const UiRect& r) const {
    return ToScreenMap().ToScreen(r);
}

bool Canvas::IsRoot() const {
    auto* rect = GetComponent<RectTransform>();
    // A canvas without a RectTransform counts as a root too.
    return !rect || !rect->ParentRect();
}

void Canvas::SetScreenSize(int width, int height) {
    World::Current().Service<UiScreen>().SetScreenSize({float(width), float(height)});
}

glm::vec2 Canvas::ScreenSize() {
    return World::Current().Service<UiScreen>().ScreenSize();
}

void Canvas::Awake() {
    RectTransform::Require(*GetGameObject());
}

void Canvas::OnEnable() {
    World::Current().Service<UiScreen>().AddCanvas(this);
}

void Canvas::OnDisable() {
    World::Current().Service<UiScreen>().RemoveCanvas(this);
}

void Canvas::Reflect(TypeBuilder<Canvas>& t) {
    t.Field("referenceResolution", &Canvas::referenceResolution)
        .Field("screenMatchMode", &Canvas::screenMatchMode)
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .Field("sortOrder", &Canvas::sortOrder)
        .Field("overrideSorting", &Canvas::overrideSorting);
}

} // namespace engine
