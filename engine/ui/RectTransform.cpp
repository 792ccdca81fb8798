/*
 * Computes UI rects on demand by recursing to the root of the tree and composing placements on the
 * way down; nothing is cached, so each query reflects the current fields. Rects are laid out in
 * the parent's unscaled space, and a scale and offset carry them to canvas units. The canvas then
 * converts to and from screen pixels.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/serialize/Reflect.h"
#include "engine/ui/Canvas.h"

namespace engine {

RectTransform* RectTransform::ParentRect() const {
    GameObject* parent = GetGameObject() ? GetGameObject()->Parent() : nullptr;
    return parent ? parent->GetComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::GetCanvas() const {
    const RectTransform* top = this;
    while (RectTransform* up = top->ParentRect())
        top = up;
    // Only the top object is asked, so a Canvas further down the tree is not returned.
    return top->GetGameObject() ? top->GetGameObject()->GetComponent<Canvas>() : nullptr;
}

// In a parent 800 wide, anchors at 0.5 with sizeDelta 100 give x 350 to 450 for a centred pivot.
// Anchors 0 and 1 with sizeDelta -20 give a width of 780 starting at 10.
UiRect RectTransform::LayoutIn(const UiRect& parent) const {
    glm::vec2 lo = parent.Min() + anchorMin * parent.Size();
    glm::vec2 hi = parent.Min() + anchorMax * parent.Size();
    glm::vec2 size = hi - lo + sizeDelta;
    glm::vec2 at = lo + (hi - lo) * pivot + anchoredPosition;
    glm::vec2 min = at - size * pivot;
    return {min.x, min.y, size.x, size.y};
}

RectTransform::Placement RectTransform::Place() const {
    if (RectTransform* parent = ParentRect())
        return PlaceIn(parent->Place());
    Placement top;
    if (Canvas* canvas = GetGameObject()->GetComponent<Canvas>()) {
        // The root canvas covers the screen; its own anchors and scale do not apply.
        glm::vec2 size = canvas->Size();
        top.local = {0.0f, 0.0f, size.x, size.y};
        return top;
    }
    return PlaceIn(top);
}

// Scaling about the pivot must leave the pivot in place: with scale 2, pivot at 100 and an
// unscaled parent, the offset becomes -100, and 100 * 2 - 100 is 100 again.
RectTransform::Placement RectTransform::PlaceIn(const Placement& parent) const {
    Placement p = parent;
    p.local = LayoutIn(parent.local);
    glm::vec3 s3 = GetGameObject()->GetTransform().LocalScale();
    glm::vec2 s{s3.x, s3.y};
    glm::vec2 at = p.local.Min() + p.local.Size() * pivot;
    // Own space to parent space scales about the pivot, then on up.
    p.offset += at * (1.0f - s) * p.scale;
    // Must follow the offset, which needs the parent's scale without this element's own.
    p.scale *= s;
    return p;
}

UiRect RectTransform::GetLocalRect() const {
    return Place().local;
}

UiRect RectTransform::GetWorldRect() const {
    return Place().World();
}

UiRect RectTransform::GetScreenRect() const {
    UiRect world = GetWorldRect();
    Canvas* canvas = GetCanvas();
    return canvas ? canvas->CanvasToScreen(world) : world;
}

glm::vec2 RectTransform::GetWorldPosition() const {
    Placement p = Place();
    return p.ToCanvas(p.local.Min() + p.local.Size() * pivot);
}

void RectTransform::SetWorldPosition(glm::vec2 canvasPoint) {
    RectTransform* parent = ParentRect();
    // The parent's scale is used, not its own, because anchoredPosition is in the parent's space:
    // under a parent scale of 2, a shift of 30 canvas units adds 15. A zero scale cannot be
    // inverted, so the position is left as it is.
    glm::vec2 parentScale = parent ? parent->CanvasScale() : glm::vec2(1.0f);
    if (parentScale.x == 0.0f || parentScale.y == 0.0f)
        return;
    anchoredPosition += (canvasPoint - GetWorldPosition()) / parentScale;
}

glm::vec2 RectTransform::CanvasScale() const {
    return Place().scale;
}

glm::vec2 RectTransform::ScreenToCanvas(glm::vec2 screenPoint) const {
    Canvas* canvas = GetCanvas();
    return canvas ? canvas->ScreenToCanvas(screenPoint) : screenPoint;
}

RectTransform& RectTransform::Require(GameObject& object) {
    if (auto* r = object.GetComponent<RectTransform>())
        return *r;
    return *object.AddComponent<RectTransform>();
}

void RectTransform::Reflect(TypeBuilder<RectTransform>& t) {
    t.Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("anchoredPosition", &RectTransform::anchoredPosition)
        .Field("sizeDelta", &RectTransform::sizeDelta);
}

} // namespace engine
