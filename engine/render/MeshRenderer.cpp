#include "engine/render/MeshRenderer.h"

#include "engine/image/Texture.h"
#include "engine/render/RenderScene.h"
#include "engine/serialize/Reflect.h"

namespace engine {

void MeshRenderer::SetTexture(std::string contentPath) {
    material.texture = std::move(contentPath);
    material.picture.reset();
}

void MeshRenderer::SetPicture(std::shared_ptr<Texture> picture) {
    material.picture = std::move(picture);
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
        .Method("SetTexture", &MeshRenderer::SetTexture)
        .Method("SetOutlined", &MeshRenderer::SetOutlined);
}

} // namespace engine
