/*
 * Drives the Camera on the same object as one shot among several: priority is passed on to that
 * Camera, and LateUpdate moves and turns the object after its targets. Without a Camera the object
 * still moves, but the shot is never live.
 */
#include "engine/render/VirtualCamera.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/serialize/Reflect.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

Camera* VirtualCamera::OwnCamera() const {
    return GetGameObject()->GetComponent<Camera>();
}

void VirtualCamera::SetPriority(int value) {
    priority = value;
    if (Camera* camera = OwnCamera())
        camera->SetPriority(value);
}

void VirtualCamera::SetTarget(GameObject* target) {
    lookAt = target;
    if (followsTarget)
        follow = target;
}

bool VirtualCamera::IsLive() const {
    Camera* camera = OwnCamera();
    return camera && Camera::Main() == camera;
}

void VirtualCamera::OnEnable() {
    // Passes on a priority that was written straight to the field, which does not reach the Camera
    // by itself.
    SetPriority(priority);
}

void VirtualCamera::LateUpdate() {
    Transform& t = GetTransform();
    // Moves before turning, so the look direction below starts from this frame's position.
    if (GameObject* target = follow.Get(); target && target->ActiveInHierarchy())
        t.SetPosition(target->GetTransform().Position() + followOffset);
    if (GameObject* target = lookAt.Get(); target && target->ActiveInHierarchy()) {
        const glm::vec3 to = target->GetTransform().Position() - t.Position();
        // Normalizing a near-zero vector gives no usable direction, so the old rotation stays.
        if (glm::length(to) > 1e-4f) {
            const glm::vec3 forward = glm::normalize(to);
            // Looking almost straight up or down is nearly parallel to the y axis, which would
            // leave the sideways axis undefined; z stands in as up.
            const glm::vec3 up = std::abs(forward.y) > 0.999f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
            t.SetRotation(glm::quatLookAtLH(forward, up));
        }
    }
}

void VirtualCamera::Reflect(TypeBuilder<VirtualCamera>& t) {
    t.Field("priority", &VirtualCamera::priority)
        .Field("follow", &VirtualCamera::follow)
        .Field("lookAt", &VirtualCamera::lookAt)
        .Field("followOffset", &VirtualCamera::followOffset)
        .Field("followsTarget", &VirtualCamera::followsTarget)
        .Method("SetPriority", &VirtualCamera::SetPriority);
}

} // namespace engine
