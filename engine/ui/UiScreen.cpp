/*
 * Keeps the canvases of a world and turns them into an ordered, clipped walk of its UI. Layers
 * picks the canvases that start a layer and narrows the clip of each by the masks above it.
 * VisitShown runs Walk down every layer, and DrawList collects the enabled graphics met on the
 * way. Only the screen size and the canvas list are kept between calls; layers, placements and
 * clips are worked out afresh each time.
 */
#include "engine/ui/UiScreen.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace engine {
namespace {

// Each element is placed from its parent's placement on the way down, so a
// tree is laid out once, not once per element up to its canvas.
struct Walk {
    const UiScreen::Visitor& visit;
    const Canvas::ScreenMap* toScreen; // of the tree's canvas, or none

    // A nested canvas that overrides sorting is not walked with its parent's layer: it is a layer itself.
    void Visit(GameObject& go, const RectTransform::Placement* parent, const UiRect& clip,
               bool layerTop) const {
        if (!go.ActiveInHierarchy())
            return;
        auto* rect = go.GetComponent<RectTransform>();
        auto* canvas = go.GetComponent<Canvas>();
        // A nested layer's top has overrideSorting set, so without layerTop the walk of that layer
        // would stop at its own first object.
        if (!rect || (canvas && !canvas->IsEnabled()) || (canvas && !layerTop && canvas->overrideSorting))
            return;
        // Only the top of a layer comes without a parent placement and resolves its place by
        // itself.
        const RectTransform::Placement placed = parent ? rect->PlaceIn(*parent) : rect->Place();
        const UiRect world = placed.World();
        const UiRect screen = toScreen ? toScreen->ToScreen(world) : world;
        // The visitor gets the clip from the masks above. The object's own mask narrows only what
        // its children get, so it does not cut its own graphics.
        visit(go, *rect, screen, clip);
        UiRect inner = clip;
        if (auto* mask = go.GetComponent<RectMask>(); mask && mask->IsEnabled())
            inner = clip.Intersect(screen);
        for (Transform* child : go.GetTransform().Children())
            Visit(*child->GetGameObject(), &placed, inner, false);
    }
};

} // namespace

void UiScreen::SetScreenSize(glm::vec2 pixels) {
    // A size that is refused leaves the previous one in force.
    if (pixels.x <= 0.0f || pixels.y <= 0.0f) {
        Log::Error("UI: ignoring screen size {}x{}", pixels.x, pixels.y);
        return;
    }
    _screenSize = pixels;
}

void UiScreen::AddCanvas(Canvas* canvas) {
    // Removing first keeps one entry per canvas. A canvas added again moves to the end, behind the
    // others of its sort order.
    RemoveCanvas(canvas);
    _canvases.emplace_back(canvas);
}

void UiScreen::RemoveCanvas(Canvas* canvas) {
    // Empty references are dropped in the same pass, so they do not pile up.
    std::erase_if(_canvases, [canvas](const Ref<Canvas>& c) { return !c || c.Get() == canvas; });
}

std::vector<Canvas*> UiScreen::RootCanvases() const {
    std::vector<Canvas*> out;
    for (const Ref<Canvas>& c : _canvases)
        if (c && c->IsActiveAndEnabled() && c->IsRoot())
            out.push_back(c.Get());
    std::stable_sort(out.begin(), out.end(),
                     [](Canvas* a, Canvas* b) { return a->sortOrder < b->sortOrder; });
    return out;
}

std::vector<UiScreen::Layer> UiScreen::Layers() const {
    const UiRect screen{0.0f, 0.0f, _screenSize.x, _screenSize.y};
    std::vector<Layer> out;
    for (const Ref<Canvas>& c : _canvases) {
        if (!c || !c->IsActiveAndEnabled() || !c->IsLayer())
            continue;
        // A nested layer is shown when its tree is: every canvas above enabled,
        // a canvas at the top. The masks above it still clip it.
        UiRect clip = screen;
        bool shown = true;
        GameObject* top = c->GetGameObject();
        auto* own = c->GetComponent<RectTransform>();
        // Climbs to the topmost rect, which stays in top. A canvas without a parent rect is its
        // own top and keeps the full screen as its clip.
        for (RectTransform* up = own ? own->ParentRect() : nullptr; up && shown; up = up->ParentRect()) {
            top = up->GetGameObject();
            if (auto* above = top->GetComponent<Canvas>(); above && !above->IsEnabled())
                shown = false;
            if (auto* mask = top->GetComponent<RectMask>(); mask && mask->IsEnabled())
                clip = clip.Intersect(up->GetScreenRect());
        }
        // A tree whose topmost rect carries no canvas is left out, even if the nested canvas
        // itself is enabled.
        if (shown && top->GetComponent<Canvas>())
            out.push_back({c.Get(), clip});
    }
    // Added as A, B, C with sort orders 1, 0, 1, the layers come out as B, A, C.
    std::stable_sort(out.begin(), out.end(), [](const Layer& a, const Layer& b) {
        return a.canvas->sortOrder < b.canvas->sortOrder;
    });
    return out;
}

std::vector<Canvas*> UiScreen::CanvasLayers() const {
    std::vector<Canvas*> out;
    for (const Layer& layer : Layers())
        out.push_back(layer.canvas);
    return out;
}

void UiScreen::VisitShown(const Visitor& visit) const {
    for (const Layer& layer : Layers()) {
        GameObject& top = *layer.canvas->GetGameObject();
        auto* rect = top.GetComponent<RectTransform>();
        Canvas* root = rect ? rect->GetCanvas() : nullptr;
        // Taken once and shared by the whole layer. A top without a RectTransform has no root
        // either, and Walk then returns before it visits anything.
        const Canvas::ScreenMap toScreen = root ? root->ToScreenMap() : Canvas::ScreenMap{};
        Walk{visit, root ? &toScreen : nullptr}.Visit(top, nullptr, layer.clip, true);
    }
}

std::vector<UiDrawItem> UiScreen::DrawList() const {
    std::vector<UiDrawItem> out;
    std::vector<Graphic*> graphics;
    VisitShown([&](GameObject& go, RectTransform&, const UiRect& rect, const UiRect& clip) {
        // One vector serves all objects, to save an allocation for each. An object with two
        // enabled graphics gives two items with the same rect and clip.
        graphics.clear();
        go.GetComponents(graphics);
        for (Graphic* g : graphics)
            if (g->IsEnabled())
                out.push_back({g, rect, clip});
    });
    return out;
}

UiScreen& UiScreen::Current() {
    return World::Current().Service<UiScreen>();
}

} // namespace engine
