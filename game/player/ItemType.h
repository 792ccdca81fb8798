#pragma once

#include "engine/animation/HumanBodyBones.h"

namespace game {

// The bone of the player's rig that holds a picked-up object.
enum class ItemType { LeftHand = 0, RightHand = 1, BothHands = 2 };

// Left hand, right hand, or the spine for an object carried in both hands;
// Count for a value outside the enumeration.
inline engine::HumanBodyBones BoneOf(ItemType type) {
    switch (type) {
    case ItemType::LeftHand:
        return engine::HumanBodyBones::LeftHand;
    case ItemType::RightHand:
        return engine::HumanBodyBones::RightHand;
    case ItemType::BothHands:
        return engine::HumanBodyBones::Spine;
    }
    return engine::HumanBodyBones::Count;
}

} // namespace game
