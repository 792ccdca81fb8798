/*
 * Keeps a content rect positioned against a viewport by changing only the content's anchored
 * position. Drags and the setters work out an offset in canvas units, MoveContent applies it, and
 * Clamp then corrects whatever gap is left on the enabled axes. Both rects are measured in world
 * space, so content and viewport need not share a parent.
 */
#include "engine/ui/ScrollRect.h"

#include "engine/core/GameObject.h"
#include "engine/serialize/Reflect.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace engine {

RectTransform* ScrollRect::View() const {
    if (RectTransform* v = viewport.Get())
        return v;
    return GetComponent<RectTransform>();
}

void ScrollRect::MoveContent(int axis, float canvasOffset) {
    // Content is used unchecked here, so callers test it first. The anchored position is in the
    // parent's units: under a parent scaled by 2, a canvas offset of 10 adds 5.
    RectTransform* c = content.Get();
    RectTransform* parent = c->ParentRect();
    float scale = parent ? parent->CanvasScale()[axis] : 1.0f;
    if (scale != 0.0f)
        c->anchoredPosition[axis] += canvasOffset / scale;
}

void ScrollRect::ScrollBy(glm::vec2 canvasDelta) {
    if (!content)
        return;
    if (horizontal)
        MoveContent(0, canvasDelta.x);
    if (vertical)
        MoveContent(1, canvasDelta.y);
    Clamp();
}

void ScrollRect::Clamp() {
    RectTransform* view = View();
    if (!content || !view)
        return;
    const bool enabled[2] = {horizontal, vertical};
    for (int axis = 0; axis < 2; ++axis) {
        if (!enabled[axis])
            continue;
        // Measured anew for each axis, because the pass before may have moved the content.
        UiRect v = view->GetWorldRect(), c = content->GetWorldRect();
        float vMin = v.Min()[axis], vMax = v.Max()[axis], cMin = c.Min()[axis], cMax = c.Max()[axis];
        float offset = 0.0f;
        // Content that fits is placed by its pivot: 40 wide in a view from 0 to 100 with pivot
        // 0.5, its minimum goes to 30.
        if (cMax - cMin <= vMax - vMin)
            offset = vMin + (vMax - vMin - (cMax - cMin)) * content->pivot[axis] - cMin;
        else if (cMin > vMin)
            offset = vMin - cMin;
        else if (cMax < vMax)
            offset = vMax - cMax;
        if (offset != 0.0f)
            MoveContent(axis, offset);
    }
}

glm::vec2 ScrollRect::NormalizedPosition() const {
    RectTransform* view = View();
    if (!content || !view)
        return glm::vec2(0.0f);
    UiRect v = view->GetWorldRect(), c = content->GetWorldRect();
    glm::vec2 range = c.Size() - v.Size();
    glm::vec2 out(0.0f);
    for (int axis = 0; axis < 2; ++axis)
        if (range[axis] > 0.0f)
            out[axis] = std::clamp((v.Min()[axis] - c.Min()[axis]) / range[axis], 0.0f, 1.0f);
    return out;
}

void ScrollRect::SetAxisPosition(int axis, float normalized) {
    RectTransform* view = View();
    if (!content || !view)
        return;
    UiRect v = view->GetWorldRect(), c = content->GetWorldRect();
    float range = c.Size()[axis] - v.Size()[axis];
    // The inverse of NormalizedPosition: with a view from 0 to 100 and content 300 wide, 0.25 of
    // the range of 200 puts the content's minimum at -50. The horizontal and vertical flags are
    // not consulted, so code can also position an axis that cannot be dragged.
    if (range > 0.0f)
        MoveContent(axis, v.Min()[axis] - std::clamp(normalized, 0.0f, 1.0f) * range - c.Min()[axis]);
}

void ScrollRect::SetNormalizedPosition(glm::vec2 position) {
    SetAxisPosition(0, position.x);
    SetAxisPosition(1, position.y);
    Clamp();
}

void ScrollRect::SetHorizontalNormalizedPosition(float x) {
    SetAxisPosition(0, x);
    Clamp();
}

void ScrollRect::SetVerticalNormalizedPosition(float y) {
    SetAxisPosition(1, y);
    Clamp();
}

void ScrollRect::OnDrag(const PointerEvent& event) {
    auto* rect = GetComponent<RectTransform>();
    Canvas* canvas = rect ? rect->GetCanvas() : nullptr;
    // The delta arrives in screen pixels: 20 pixels at a scale factor of 2 are 10 canvas units.
    float s = canvas ? canvas->ScaleFactor() : 1.0f;
    // Screen y grows downwards, canvas y upwards.
    ScrollBy({event.delta.x / s, -event.delta.y / s});
}

void ScrollRect::Reflect(TypeBuilder<ScrollRect>& t) {
    t.Field("content", &ScrollRect::content)
        .Field("viewport", &ScrollRect::viewport)
        .Field("horizontal", &ScrollRect::horizontal)
        .Field("vertical", &ScrollRect::vertical)
        .Method("SetHorizontalNormalizedPosition", &ScrollRect::SetHorizontalNormalizedPosition)
        .Method("SetVerticalNormalizedPosition", &ScrollRect::SetVerticalNormalizedPosition);
}

} // namespace engine
