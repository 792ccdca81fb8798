/*
 * Builds the view and projection matrices from the transform and the lens fields, and maps world
 * points to UI pixels with them. Enabling and disabling adds the camera to the render scene and
 * removes it, and the scene picks the main one.
 */
#include "engine/render/Camera.h"

#include "engine/core/Transform.h"
#include "engine/render/RenderScene.h"
#include "engine/serialize/Reflect.h"
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

namespace engine {

glm::mat4 Camera::ViewMatrix() const {
    const Transform& t = GetTransform();
    glm::vec3 eye = t.Position();
    // Left-handed, as the transforms are: +Z forward, +X right, +Y up.
    return glm::lookAtLH(eye, eye + t.Forward(), t.Up());
}

glm::mat4 Camera::ProjectionMatrix(float aspect) const {
    float fov = std::clamp(fieldOfView, 1.0f, 179.0f);
    float nearPlane = std::max(nearClipPlane, 1e-4f);
    // Keeps the far plane beyond the near one, since equal planes would divide by zero: near 0.3
    // with far 0.1 gives 0.3003.
    float farPlane = std::max(farClipPlane, nearPlane * 1.001f);
    return glm::perspectiveLH_NO(glm::radians(fov), std::max(aspect, 1e-4f), nearPlane, farPlane);
}

glm::vec3 Camera::WorldToScreenPoint(glm::vec3 world) const {
    glm::vec2 screen = Canvas::ScreenSize();
    glm::vec4 view = ViewMatrix() * glm::vec4(world, 1.0f);
    glm::vec4 clip = ProjectionMatrix(screen.x / screen.y) * view;
    // For a point level with the eye w is about zero, so a tiny value stands in for the divisor.
    float w = std::abs(clip.w) > 1e-6f ? clip.w : 1e-6f;
    glm::vec2 ndc{clip.x / w, clip.y / w};
    // Screen y grows downward, so it is flipped: ndc y of 1 lands on row 0 and -1 on the bottom
    // edge.
    return {(ndc.x * 0.5f + 0.5f) * screen.x, (0.5f - ndc.y * 0.5f) * screen.y, view.z};
}

Camera* Camera::Main() {
    return RenderScene::Current().MainCamera();
}

void Camera::OnEnable() {
    RenderScene::Current().Add(this);
}

void Camera::OnDisable() {
    RenderScene::Current().Remove(this);
}

void Camera::Reflect(TypeBuilder<Camera>& t) {
    t.Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("clearColor", &Camera::clearColor)
        .Field("priority", &Camera::priority)
        .Method("SetPriority", &Camera::SetPriority);
}

} // namespace engine
