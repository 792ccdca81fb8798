/*
 * Keeps a mesh renderer's picture, its bounding boxes and its entry in the world's RenderScene. A
 * picture set at run time comes before the content path, which goes through the TextureCache.
 * OnEnable and OnDisable put the renderer in the scene's list and take it out.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/image/Texture.h"
#include "engine/render/RenderScene.h"
#include "engine/render/TextureCache.h"
#include "engine/serialize/Reflect.h"

#include <algorithm>
#include <array>

namespace engine {

void MeshRenderer::SetTexture(std::string contentPath) {
    material.texture = std::move(contentPath);
    // DrawnPicture prefers this picture, so one left here would hide the new path.
    material.picture.reset();
}

void MeshRenderer::SetPicture(std::shared_ptr<Texture> picture) {
    material.picture = std::move(picture);
}

std::shared_ptr<Texture> MeshRenderer::DrawnPicture(TextureCache& textures) {
    if (material.picture)
        return material.picture;
    // Asked for again on each call, so a changed path needs no reset of _loaded.
    _loaded = textures.Load(material.texture);
    return _loaded;
}

Bounds MeshRenderer::WorldBounds() const {
    return MeshBounds(mesh).Transformed(GetTransform().LocalToWorld());
}

const Bounds& MeshRenderer::MeshBounds(PrimitiveType type) {
    // Built on the first call and kept for the run, so the returned reference stays valid.
    static const std::array<Bounds, 6> boxes = [] {
        std::array<Bounds, 6> all;
        for (size_t i = 0; i < all.size(); ++i)
            all[i] = Bounds::Of(Primitives::Get(PrimitiveType(i)));
        return all;
    }();
    return boxes[std::min(size_t(type), boxes.size() - 1)];
}

void MeshRenderer::OnEnable() {
    RenderScene::Current().Add(this);
}

void MeshRenderer::OnDisable() {
    RenderScene::Current().Remove(this);
}

void MeshRenderer::Reflect(TypeBuilder<MeshRenderer>& t) {
    t.Field("mesh", &MeshRenderer::mesh)
        .Field("material", &MeshRenderer::material)
        .Field("outlined", &MeshRenderer::outlined)
        .Field("outlineColor", &MeshRenderer::outlineColor)
        .Field("outlineWidth", &MeshRenderer::outlineWidth)
        .Field("castShadows", &MeshRenderer::castShadows)
        .Method("SetTexture", &MeshRenderer::SetTexture)
        .Method("SetOutlined", &MeshRenderer::SetOutlined);
}

} // namespace engine
