#pragma once

#include "engine/core/Ref.h"
#include "engine/ui/UiDrawItem.h"

#include <functional>
#include <glm/vec2.hpp>
#include <vector>

namespace engine {

class Canvas;
class GameObject;
class RectTransform;

// The screen the UI is laid out on (a per-world service): its size in pixels
// and the canvases shown on it, walked in draw order.
class UiScreen {
public:
    void SetScreenSize(glm::vec2 pixels);
    glm::vec2 ScreenSize() const { return _screenSize; }

    void AddCanvas(Canvas* canvas);
    void RemoveCanvas(Canvas* canvas);
    // Active root canvases, lowest sort order first (equal orders keep the
    // order in which they were enabled).
    std::vector<Canvas*> RootCanvases() const;
    // The canvases drawn as layers, in draw order: the active root ones and
    // the nested ones with overrideSorting whose tree is shown, sorted the
    // same way.
    std::vector<Canvas*> CanvasLayers() const;

    // Every shown UI object in draw order (layer by layer; in a layer parents
    // before children, earlier siblings first), with its screen rect and the
    // clip of the masks above, also those above a nested layer. Inactive
    // objects, disabled canvases and objects without a RectTransform end
    // their branch.
    using Visitor = std::function<void(GameObject& object, RectTransform& rect, const UiRect& screenRect,
                                       const UiRect& clip)>;
    void VisitShown(const Visitor& visit) const;
    // The enabled graphics in draw order: what the renderer draws.
    std::vector<UiDrawItem> DrawList() const;

    static UiScreen& Current();

private:
    struct Layer {
        Canvas* canvas;
        UiRect clip;
    };
    std::vector<Layer> Layers() const;

    glm::vec2 _screenSize{1280.0f, 720.0f};
    std::vector<Ref<Canvas>> _canvases;
};

} // namespace engine
