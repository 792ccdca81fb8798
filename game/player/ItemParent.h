#pragma once

#include "engine/animation/HumanBodyBones.h"
#include "engine/serialize/Asset.h"

#include <glm/vec3.hpp>

namespace engine {
class Animator;
class GameObject;
} // namespace engine

namespace game {

// The bone of a spawned character that holds its item.
enum class ItemParent { RightHand = 0, LeftHand = 1, Spine = 2 };

// Count for a value outside the enumeration.
inline engine::HumanBodyBones BoneOf(ItemParent parent) {
    switch (parent) {
    case ItemParent::RightHand:
        return engine::HumanBodyBones::RightHand;
    case ItemParent::LeftHand:
        return engine::HumanBodyBones::LeftHand;
    case ItemParent::Spine:
        return engine::HumanBodyBones::Spine;
    }
    return engine::HumanBodyBones::Count;
}

// Creates itemTemplate under the bone of the animator's rig with the given
// local pose (Euler degrees). Null, logged under `who`, when there is no
// template, animator or bone.
engine::GameObject* SpawnItemOnBone(const engine::Prefab& itemTemplate, engine::Animator* animator,
                                    ItemParent parent, glm::vec3 position, glm::vec3 eulerAngles,
                                    glm::vec3 scale, const std::string& who);

} // namespace game
