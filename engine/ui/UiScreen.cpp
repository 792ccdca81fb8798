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

void Walk(GameObject& go, const UiRect& clip, const UiScreen::Visitor& visit) {
    if (!go.ActiveInHierarchy())
        return;
    auto* rect = go.GetComponent<RectTransform>();
    auto* canvas = go.GetComponent<Canvas>();
    if (!rect || (canvas && !canvas->IsEnabled()))
        return;
    UiRect screen = rect->GetScreenRect();
    visit(go, *rect, screen, clip);
    UiRect inner = clip;
    if (auto* mask = go.GetComponent<RectMask>(); mask && mask->IsEnabled())
        inner = clip.Intersect(screen);
    for (Transform* child : go.GetTransform().Children())
        Walk(*child->GetGameObject(), inner, visit);
}

} // namespace

void UiScreen::SetScreenSize(glm::vec2 pixels) {
    if (pixels.x <= 0.0f || pixels.y <= 0.0f) {
        Log::Error("UI: ignoring screen size {}x{}", pixels.x, pixels.y);
        return;
    }
    _screenSize = pixels;
}

void UiScreen::AddCanvas(Canvas* canvas) {
    RemoveCanvas(canvas);
    _canvases.emplace_back(canvas);
}

void UiScreen::RemoveCanvas(Canvas* canvas) {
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

void UiScreen::VisitShown(const Visitor& visit) const {
    UiRect screen{0.0f, 0.0f, _screenSize.x, _screenSize.y};
    for (Canvas* canvas : RootCanvases())
        Walk(*canvas->GetGameObject(), screen, visit);
}

std::vector<UiDrawItem> UiScreen::DrawList() const {
    std::vector<UiDrawItem> out;
    std::vector<Graphic*> graphics;
    VisitShown([&](GameObject& go, RectTransform&, const UiRect& rect, const UiRect& clip) {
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
