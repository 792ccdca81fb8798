/*
 * Registers a light with the current render scene while it is enabled. Its direction is read from
 * the transform on each call, so it follows a turned object.
 */
#include "engine/render/Light.h"

#include "engine/core/Transform.h"
#include "engine/render/RenderScene.h"
#include "engine/serialize/Reflect.h"

namespace engine {

glm::vec3 Light::Direction() const {
    return GetTransform().Forward();
}

void Light::OnEnable() {
    RenderScene::Current().Add(this);
}

void Light::OnDisable() {
    RenderScene::Current().Remove(this);
}

void Light::Reflect(TypeBuilder<Light>& t) {
    t.Field("color", &Light::color)
        .Field("intensity", &Light::intensity)
        .Field("ambientColor", &Light::ambientColor)
        .Field("shadows", &Light::shadows);
}

} // namespace engine
