#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace engine {

template <class T>
class TypeBuilder;

// A view of the scene from its object, looking along its forward axis with
// +X to the right. Of the active cameras, the one with the highest priority
// is drawn (the latest enabled among equals), so a virtual camera is just a
// camera whose priority is raised over the others.
class Camera final : public Behaviour {
public:
    float fieldOfView = 60.0f; // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    Color clearColor{0.19f, 0.30f, 0.47f, 1.0f};
    int priority = 0;

    glm::mat4 ViewMatrix() const;
    glm::mat4 ProjectionMatrix(float aspect) const;
    // A world point in screen pixels (top-left origin) of the UI screen; z is
    // the distance along the view, negative behind the camera.
    glm::vec3 WorldToScreenPoint(glm::vec3 world) const;

    void SetPriority(int value) { priority = value; }

    // The camera drawn now in the current world, or null.
    static Camera* Main();

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(TypeBuilder<Camera>& t);
};

} // namespace engine
