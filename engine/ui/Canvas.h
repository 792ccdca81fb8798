#pragma once

#include "engine/core/Behaviour.h"
#include "engine/ui/UiRect.h"

#include <glm/vec2.hpp>

namespace engine {

template <class T>
class TypeBuilder;

// The root of a UI tree. Its rect is the reference resolution stretched to
// the screen's aspect, and the canvas size is the screen size over the scale
// factor. By default (Expand) the factor is the smaller of the width and
// height ratios, so the whole reference layout stays on screen in a window of
// any shape; with MatchWidthOrHeight it blends the two ratios (0 follows the
// width, 1 the height, in between geometrically). Higher sort orders draw
// above lower ones and receive the pointer first. A Canvas below another one
// groups its subtree (disabling it hides that subtree) and is laid out and
// scaled as part of its parent; with overrideSorting it is also drawn and
// hit-tested as a layer of its own, at its sortOrder among the root canvases.
class Canvas final : public Behaviour {
public:
    enum class ScreenMatchMode { Expand, MatchWidthOrHeight };

    glm::vec2 referenceResolution{1280.0f, 720.0f};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::Expand;
    float matchWidthOrHeight = 0.5f; // MatchWidthOrHeight only
    int sortOrder = 0;
    // Only for a nested canvas: sort it by its own sortOrder.
    bool overrideSorting = false;

    // Canvas units to screen pixels, read once for many points.
    struct ScreenMap {
        float scale = 1.0f;
        float screenHeight = 0.0f;
        glm::vec2 ToScreen(glm::vec2 p) const { return {p.x * scale, screenHeight - p.y * scale}; }
        UiRect ToScreen(const UiRect& r) const {
            return UiRect::FromMinMax(ToScreen(r.Min()), ToScreen(r.Max()));
        }
    };
    ScreenMap ToScreenMap() const;

    // Screen pixels per canvas unit.
    float ScaleFactor() const { return ScaleFactorAt(ScreenSize()); }
    // Its size in canvas units.
    glm::vec2 Size() const;
    // Screen pixels have their origin top-left with y down; canvas units
    // bottom-left with y up.
    glm::vec2 ScreenToCanvas(glm::vec2 screenPoint) const;
    glm::vec2 CanvasToScreen(glm::vec2 canvasPoint) const;
    UiRect CanvasToScreen(const UiRect& canvasRect) const;
    // Not inside another canvas's tree.
    bool IsRoot() const;
    // Drawn as a layer of its own: a root canvas or a nested one that overrides sorting.
    bool IsLayer() const { return overrideSorting || IsRoot(); }

    // The screen (window) size in pixels of the current world; 1280x720 until set.
    static void SetScreenSize(int width, int height);
    static glm::vec2 ScreenSize();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(TypeBuilder<Canvas>& t);

private:
    float ScaleFactorAt(glm::vec2 screen) const;
};

} // namespace engine
