/*
 * Points arrows at radar targets outside the view. LateUpdate projects the shown targets with the
 * camera, lets Place turn a point off screen into an edge position and one of eight directions,
 * and takes an arrow from a pool that Arrow grows as needed. Arrows are handed out by order, not
 * tied to a target, so size, position and sprite are set again on every update.
 */
#include "engine/render/RadarArrows.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/RadarTarget.h"
#include "engine/serialize/Reflect.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace engine {

bool RadarArrows::Place(glm::vec3 screenPoint, glm::vec2 screenSize, float marginPixels, glm::vec2& at,
                        int& direction) {
    const glm::vec2 p{screenPoint.x, screenPoint.y};
    const bool inFront = screenPoint.z > 0.0f;
    // The borders count as seen; at and direction are then left untouched.
    if (inFront && p.x >= 0.0f && p.y >= 0.0f && p.x <= screenSize.x && p.y <= screenSize.y)
        return false;
    const glm::vec2 centre = screenSize * 0.5f;
    glm::vec2 d = p - centre;
    if (!inFront)
        d = -d; // behind, the projection is mirrored through the centre
    if (std::abs(d.x) < 1e-4f && std::abs(d.y) < 1e-4f)
        d = {0.0f, 1.0f}; // straight behind: point down, to turn around
    // At least one pixel, so a margin wider than half the screen cannot put the arrow on the
    // opposite side.
    const glm::vec2 half = glm::max(centre - glm::vec2(marginPixels), glm::vec2(1.0f));
    const float sx = std::abs(d.x) > 1e-6f ? half.x / std::abs(d.x) : 1e30f;
    const float sy = std::abs(d.y) > 1e-6f ? half.y / std::abs(d.y) : 1e30f;
    // The smaller scale meets its edge first. On 1920x1080 with margin 40, a point in front at
    // (2880, 540) gives d (1920, 0), half (920, 500), a scale of about 0.479 and at (1880, 540).
    at = centre + d * std::min(sx, sy);
    const float angle = std::atan2(-d.y, d.x); // counter-clockwise from the right, y up
    const int sector = int(std::lround(angle / (3.14159265f / 4.0f)));
    // Sectors below the horizontal come out negative: straight down is -90 degrees, sector -2,
    // which wraps to 6.
    direction = ((sector % 8) + 8) % 8;
    return true;
}

GameObject* RadarArrows::Arrow(size_t index) {
    while (_arrows.size() <= index) {
        GameObject* arrow =
            GameObject::Create("RadarArrow" + std::to_string(_arrows.size() + 1), GetGameObject());
        RectTransform& rect = RectTransform::Require(*arrow);
        rect.sizeDelta = arrowSize;
        auto* image = arrow->AddComponent<Image>();
        image->raycastTarget = false;
        _arrows.emplace_back(arrow);
    }
    return _arrows[index].Get();
}

void RadarArrows::LateUpdate() {
    Camera* view = camera.Get();
    auto* self = GetGameObject()->GetComponent<RectTransform>();
    Canvas* canvas = self ? self->GetCanvas() : nullptr;
    size_t used = 0;
    // If this fails, used stays 0 and the last loop hides the whole pool.
    if (view && canvas && view->GetGameObject()->ActiveInHierarchy()) {
        const glm::vec2 screen = Canvas::ScreenSize();
        // Place works in pixels, edgeMargin is in canvas units: 40 at a scale factor of 2 is 80
        // pixels.
        const float margin = edgeMargin * canvas->ScaleFactor();
        for (RadarTarget* target : RadarTarget::Shown()) {
            glm::vec2 at;
            int direction = 0;
            if (!Place(view->WorldToScreenPoint(target->Point()), screen, margin, at, direction))
                continue;
            GameObject* arrow = Arrow(used++);
            if (!arrow)
                break;
            arrow->SetActive(true);
            if (auto* rect = arrow->GetComponent<RectTransform>()) {
                rect->sizeDelta = arrowSize;
                rect->SetWorldPosition(canvas->ScreenToCanvas(at));
            }
            // A direction past the end of sprites leaves the arrow's last picture.
            if (auto* image = arrow->GetComponent<Image>(); image && size_t(direction) < sprites.size())
                image->SetSprite(sprites[size_t(direction)]);
        }
    }
    for (size_t i = used; i < _arrows.size(); ++i)
        if (GameObject* arrow = _arrows[i].Get())
            arrow->SetActive(false);
}

void RadarArrows::OnDisable() {
    for (const Ref<GameObject>& arrow : _arrows)
        if (GameObject* a = arrow.Get())
            a->SetActive(false);
}

std::vector<GameObject*> RadarArrows::ShownArrows() const {
    std::vector<GameObject*> out;
    for (const Ref<GameObject>& arrow : _arrows)
        if (GameObject* a = arrow.Get(); a && a->ActiveSelf())
            out.push_back(a);
    return out;
}

void RadarArrows::Reflect(TypeBuilder<RadarArrows>& t) {
    t.Field("camera", &RadarArrows::camera)
        .Field("sprites", &RadarArrows::sprites)
        .Field("arrowSize", &RadarArrows::arrowSize)
        .Field("edgeMargin", &RadarArrows::edgeMargin);
}

} // namespace engine
