#pragma once

#include "engine/core/GameObject.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine {

// Copies a tree (a prefab template or a live object) with every component's
// fields; references that point inside the original point inside the copy.
// The copy is live in the active scene, or a child of parent, and is named
// after the original with "(Clone)".
GameObject* Instantiate(const GameObject* original, GameObject* parent = nullptr);
GameObject* Instantiate(const GameObject* original, glm::vec3 position, glm::quat rotation,
                        GameObject* parent = nullptr);

template <class T>
requires std::is_base_of_v<Component, T> T* Instantiate(const T* original, GameObject* parent = nullptr) {
    if (!original)
        return nullptr;
    GameObject* copy = Instantiate(original->GetGameObject(), parent);
    return copy ? copy->GetComponent<T>() : nullptr;
}

// The copy as a template tree: a template root, or a child of a template
// parent. Nothing wakes. Used by the loader for placed prefabs.
GameObject* InstantiateTemplate(const GameObject& original, GameObject* templateParent);

} // namespace engine
