#pragma once

#include "engine/core/Behaviour.h"

#include <glm/vec3.hpp>

namespace engine {

template <class T>
class TypeBuilder;
class Camera;

// A camera shot switched by priority: it sets the priority of the Camera on
// its object, and each frame can follow one object at an offset and turn to
// look at another.
class VirtualCamera final : public Behaviour {
public:
    int priority = 0;
    Ref<GameObject> follow;                    // none: the camera stays where it is placed
    Ref<GameObject> lookAt;                    // none: it keeps its rotation
    glm::vec3 followOffset{0.0f, 1.5f, -4.0f}; // in world space
    bool followsTarget = false;                // SetTarget sets follow too

    void SetPriority(int value);
    int GetPriority() const { return priority; }
    // Looked at, and followed when followsTarget.
    void SetTarget(GameObject* target);
    // The shot's camera is the one drawn now.
    bool IsLive() const;

    void OnEnable() override;
    void LateUpdate() override;

    static void Reflect(TypeBuilder<VirtualCamera>& t);

private:
    Camera* OwnCamera() const;
};

} // namespace engine
