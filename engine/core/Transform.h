#pragma once

#include "engine/core/Component.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <string_view>
#include <vector>

namespace engine {

// Position, rotation and scale relative to the parent, and the hierarchy.
// Y is up, Z is forward; Euler angles are degrees, applied Z, then X, then Y.
class Transform final : public Component {
public:
    Transform() = default;
    Transform(const Transform&) = delete;

    glm::vec3 LocalPosition() const { return _localPosition; }
    void SetLocalPosition(glm::vec3 p) { _localPosition = p; }
    glm::quat LocalRotation() const { return _localRotation; }
    void SetLocalRotation(glm::quat q) { _localRotation = glm::normalize(q); }
    glm::vec3 LocalEulerAngles() const { return ToEuler(_localRotation); }
    void SetLocalEulerAngles(glm::vec3 degrees) { _localRotation = FromEuler(degrees); }
    glm::vec3 LocalScale() const { return _localScale; }
    void SetLocalScale(glm::vec3 s) { _localScale = s; }

    glm::vec3 Position() const;
    void SetPosition(glm::vec3 p);
    glm::quat Rotation() const;
    void SetRotation(glm::quat q);
    glm::vec3 EulerAngles() const { return ToEuler(Rotation()); }
    void SetEulerAngles(glm::vec3 degrees) { SetRotation(FromEuler(degrees)); }
    glm::vec3 LossyScale() const;

    glm::vec3 Forward() const { return Rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 Right() const { return Rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 Up() const { return Rotation() * glm::vec3(0, 1, 0); }

    glm::mat4 LocalToWorld() const;
    glm::mat4 WorldToLocal() const;
    glm::vec3 TransformPoint(glm::vec3 p) const;
    glm::vec3 InverseTransformPoint(glm::vec3 p) const;
    glm::vec3 TransformDirection(glm::vec3 d) const { return Rotation() * d; }
    glm::vec3 InverseTransformDirection(glm::vec3 d) const { return glm::inverse(Rotation()) * d; }

    void Translate(glm::vec3 worldDelta) { SetPosition(Position() + worldDelta); }
    void Rotate(glm::vec3 eulerDegrees) { SetLocalRotation(_localRotation * FromEuler(eulerDegrees)); }
    void LookAt(glm::vec3 worldTarget, glm::vec3 up = {0, 1, 0});

    Transform* Parent() const { return _parent; }
    // Keeps the world pose by default, as an editor drag would.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    size_t ChildCount() const { return _children ? _children->size() : 0; }
    Transform* GetChild(size_t index) const { return index < ChildCount() ? (*_children)[index] : nullptr; }
    const std::vector<Transform*>& Children() const { return _children ? *_children : kNoChildren; }
    size_t SiblingIndex() const;
    void SetSiblingIndex(size_t index);
    // A direct child by name, or a descendant by a path "A/B/C".
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform* ancestor) const;
    Transform* Root();

    static glm::quat FromEuler(glm::vec3 degrees);
    static glm::vec3 ToEuler(glm::quat q);

private:
    friend class GameObject;
    friend class World;
    void Attach(Transform* parent, size_t index);
    void Detach();

    glm::vec3 _localPosition{0.0f};
    glm::quat _localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 _localScale{1.0f};
    static const std::vector<Transform*> kNoChildren;

    Transform* _parent = nullptr;
    // Made for the first child: most objects have none.
    std::unique_ptr<std::vector<Transform*>> _children;
};

} // namespace engine
