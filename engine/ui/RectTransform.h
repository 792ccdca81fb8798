#pragma once

#include "engine/core/Component.h"
#include "engine/ui/UiRect.h"

#include <glm/vec2.hpp>

namespace engine {

class Canvas;
template <class T>
class TypeBuilder;

// The placement of a UI element inside its parent's rect. Anchors are
// fractions of the parent's rect (0,0 bottom-left, 1,1 top-right); the
// element's size is the anchors' span plus sizeDelta, and its pivot sits at
// the anchors' pivot point plus anchoredPosition. The x and y of the object's
// Transform scale scale it (and its children) about the pivot. The root of a
// tree is the Canvas, whose rect covers the screen.
class RectTransform final : public Component {
public:
    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 anchoredPosition{0.0f, 0.0f};
    glm::vec2 sizeDelta{100.0f, 100.0f};

    // The RectTransform of the parent object, or null at the top of a tree.
    RectTransform* ParentRect() const;
    // The root canvas of this tree, or null when the tree has none.
    Canvas* GetCanvas() const;

    // Its rect in the parent's space, before its own scale.
    UiRect GetLocalRect() const;
    // Its rect in canvas units, after every scale on the way up.
    UiRect GetWorldRect() const;
    // Its rect in screen pixels (top-left origin), through its canvas.
    UiRect GetScreenRect() const;
    // The pivot in canvas units; setting it moves anchoredPosition.
    glm::vec2 GetWorldPosition() const;
    void SetWorldPosition(glm::vec2 canvasPoint);
    // Canvas units per unit of its own space (the product of the scales).
    glm::vec2 CanvasScale() const;
    // A screen pixel (top-left origin) in canvas units of its canvas.
    glm::vec2 ScreenToCanvas(glm::vec2 screenPoint) const;

    // The RectTransform of an object, added with defaults when it has none.
    static RectTransform& Require(GameObject& object);

    // The local rect plus the map from its own space to canvas units.
    struct Placement {
        UiRect local;
        glm::vec2 scale{1.0f};
        glm::vec2 offset{0.0f};
        glm::vec2 ToCanvas(glm::vec2 p) const { return p * scale + offset; }
        // The local rect in canvas units.
        UiRect World() const { return UiRect::FromMinMax(ToCanvas(local.Min()), ToCanvas(local.Max())); }
    };
    // Its placement, through every rect above it.
    Placement Place() const;
    // Its placement inside a parent placed at `parent`: a walk down a tree
    // places each element from its parent's, with the same result as Place.
    Placement PlaceIn(const Placement& parent) const;

    static void Reflect(TypeBuilder<RectTransform>& t);

private:
    UiRect LayoutIn(const UiRect& parent) const;
};

} // namespace engine
