#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/IDragHandler.h"

#include <glm/vec2.hpp>

namespace engine {

class RectTransform;
template <class T>
class TypeBuilder;

// A viewport onto a larger content rect, dragged along its enabled axes.
// The content's anchored position is kept so that the content covers the
// viewport; content smaller than the viewport sits where its pivot puts it
// (pivot 0 at the start, 1 at the end). The clamp also runs every frame, so
// code may move or resize the content freely.
class ScrollRect : public Behaviour, public IDragHandler {
public:
    Ref<RectTransform> content;
    // Its own rect when unset.
    Ref<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;

    // Moves the content by a delta in canvas units along the enabled axes, then clamps.
    void ScrollBy(glm::vec2 canvasDelta);
    void Clamp();
    // 0 is the left (bottom) end of the content, 1 the right (top) end; 0
    // along an axis where the content fits.
    glm::vec2 NormalizedPosition() const;
    void SetNormalizedPosition(glm::vec2 position);
    void SetHorizontalNormalizedPosition(float x);
    void SetVerticalNormalizedPosition(float y);

    void OnDrag(const PointerEvent& event) override;
    void LateUpdate() override { Clamp(); }

    static void Reflect(TypeBuilder<ScrollRect>& t);

private:
    RectTransform* View() const;
    void MoveContent(int axis, float canvasOffset);
    void SetAxisPosition(int axis, float normalized);
};

} // namespace engine
