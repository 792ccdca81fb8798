#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/serialize/Reflect.h"
#include "engine/ui/Canvas.h"

#include <vector>

namespace engine {

RectTransform* RectTransform::ParentRect() const {
    GameObject* parent = GetGameObject() ? GetGameObject()->Parent() : nullptr;
    return parent ? parent->GetComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::GetCanvas() const {
    const RectTransform* top = this;
    while (RectTransform* up = top->ParentRect())
        top = up;
    return top->GetGameObject() ? top->GetGameObject()->GetComponent<Canvas>() : nullptr;
}

UiRect RectTransform::LayoutIn(const UiRect& parent) const {
    glm::vec2 lo = parent.Min() + anchorMin * parent.Size();
    glm::vec2 hi = parent.Min() + anchorMax * parent.Size();
    glm::vec2 size = hi - lo + sizeDelta;
    glm::vec2 at = lo + (hi - lo) * pivot + anchoredPosition;
    glm::vec2 min = at - size * pivot;
    return {min.x, min.y, size.x, size.y};
}

RectTransform::Placement RectTransform::Place() const {
    std::vector<const RectTransform*> chain;
    for (const RectTransform* r = this; r; r = r->ParentRect())
        chain.push_back(r);
    Placement p;
    UiRect parentRect;
    for (size_t i = chain.size(); i-- > 0;) {
        const RectTransform* r = chain[i];
        Canvas* canvas = i + 1 == chain.size() ? r->GetGameObject()->GetComponent<Canvas>() : nullptr;
        if (canvas) {
            // The root canvas covers the screen; its own anchors and scale do not apply.
            glm::vec2 size = canvas->Size();
            p.local = {0.0f, 0.0f, size.x, size.y};
        } else {
            p.local = r->LayoutIn(parentRect);
            glm::vec3 s3 = r->GetGameObject()->GetTransform().LocalScale();
            glm::vec2 s{s3.x, s3.y};
            glm::vec2 at = p.local.Min() + p.local.Size() * r->pivot;
            // Own space to parent space scales about the pivot, then on up.
            p.offset += at * (1.0f - s) * p.scale;
            p.scale *= s;
        }
        parentRect = p.local;
    }
    return p;
}

UiRect RectTransform::GetLocalRect() const {
    return Place().local;
}

UiRect RectTransform::GetWorldRect() const {
    Placement p = Place();
    return UiRect::FromMinMax(p.ToCanvas(p.local.Min()), p.ToCanvas(p.local.Max()));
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
