#include "engine/render/DrawList.h"

#include "engine/core/Transform.h"
#include "engine/image/Texture.h"
#include "engine/render/Frustum.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderScene.h"
#include "engine/render/TextureCache.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace engine {
namespace {

// The largest on-screen radius, in pixels, each coarser level of detail
// draws within a pixel of the true outline: a polygon of n sides strays
// r * (1 - cos(pi / n)) from its circle (16 sides, then 8).
constexpr float kDetailRadius[] = {40.0f, 10.0f};

bool IsRound(PrimitiveType mesh) {
    return mesh == PrimitiveType::Sphere || mesh == PrimitiveType::Capsule || mesh == PrimitiveType::Cylinder;
}

int DetailFor(PrimitiveType mesh, const Bounds& world, float distanceSquared, float pixelsPerUnit) {
    if (pixelsPerUnit <= 0.0f)
        return 0;
    float radius = std::max({world.extents.x, world.extents.y, world.extents.z});
    float distance = std::sqrt(distanceSquared);
    if (distance <= radius)
        return 0;
    return DrawList::DetailAt(mesh, radius * pixelsPerUnit / distance);
}

} // namespace

int DrawList::DetailAt(PrimitiveType mesh, float pixels) {
    if (!IsRound(mesh))
        return 0;
    int detail = 0;
    while (detail < Primitives::kDetailLevels - 1 && pixels < kDetailRadius[detail])
        ++detail;
    return detail;
}

bool DrawList::SameLook(const Entry& a, const Entry& b) {
    return a.item.renderer->mesh == b.item.renderer->mesh && a.item.detail == b.item.detail &&
           a.picture == b.picture && a.tileSize == b.tileSize && a.item.shaded == b.item.shaded;
}

void DrawList::Build(RenderScene& scene, const glm::mat4& viewProjection, glm::vec3 eye,
                     TextureCache& textures, float pixelsPerUnit, bool cull, const Shaded& shaded) {
    _opaque.clear();
    _transparent.clear();
    _items.clear();
    _batches.clear();
    _culled = 0;
    const Frustum view(viewProjection);
    for (const Ref<MeshRenderer>& ref : scene.Renderers()) {
        MeshRenderer* r = ref.Get();
        if (!r->IsActiveAndEnabled() || size_t(r->mesh) >= Primitives::kTypeCount)
            continue;
        // Bounds come from the transform as it is now, so a moved object is culled where it went.
        glm::mat4 model = r->GetTransform().LocalToWorld();
        Bounds world = MeshRenderer::MeshBounds(r->mesh).Transformed(model);
        // An outline reaches a few pixels past the bounds, so outlined ones stay in.
        if (cull && !r->outlined && !view.Intersects(world)) {
            ++_culled;
            continue;
        }
        glm::vec3 d = world.center - eye;
        float distance = glm::dot(d, d);
        std::shared_ptr<Texture> picture = r->DrawnPicture(textures);
        auto& list = r->material.color.a < 1.0f ? _transparent : _opaque;
        const float tileSize = picture ? std::max(r->material.tileSize, 0.0f) : 0.0f;
        list.push_back({{r, model, distance, DetailFor(r->mesh, world, distance, pixelsPerUnit),
                         shaded && shaded(*r, model)},
                        std::move(picture),
                        tileSize,
                        0.0f});
    }

    // Opaque: each batch front to back, the batches by their nearest renderer.
    auto byLook = [](const Entry& a, const Entry& b) {
        return std::tuple(a.item.renderer->mesh, a.item.detail, a.picture.get(), a.tileSize, a.item.shaded,
                          a.item.distance) < std::tuple(b.item.renderer->mesh, b.item.detail, b.picture.get(),
                                                        b.tileSize, b.item.shaded, b.item.distance);
    };
    std::sort(_opaque.begin(), _opaque.end(), byLook);
    for (size_t i = 0; i < _opaque.size(); ++i) {
        const Entry& a = _opaque[i];
        _opaque[i].nearest =
            i == 0 || !SameLook(a, _opaque[i - 1]) ? a.item.distance : _opaque[i - 1].nearest;
    }
    std::stable_sort(_opaque.begin(), _opaque.end(),
                     [](const Entry& a, const Entry& b) { return a.nearest < b.nearest; });
    Emit(_opaque, false);

    // See-through: far to near, each over what is behind it.
    std::stable_sort(_transparent.begin(), _transparent.end(),
                     [](const Entry& a, const Entry& b) { return a.item.distance > b.item.distance; });
    Emit(_transparent, true);
}

void DrawList::Emit(std::vector<Entry>& entries, bool transparent) {
    for (Entry& e : entries) {
        Batch* last = _batches.empty() ? nullptr : &_batches.back();
        if (!last || last->transparent != transparent || last->mesh != e.item.renderer->mesh ||
            last->detail != e.item.detail || last->picture != e.picture || last->tileSize != e.tileSize ||
            last->shaded != e.item.shaded)
            last = &_batches.emplace_back(Batch{e.item.renderer->mesh, e.item.detail, std::move(e.picture),
                                                e.tileSize, transparent, e.item.shaded, _items.size(), 0});
        ++last->count;
        _items.push_back(e.item);
    }
}

} // namespace engine
