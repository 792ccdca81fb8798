#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {
template <class T>
class TypeBuilder;
}

namespace game {

// The player's IK targets; only their world poses are used.
struct IKPoints {
    engine::Ref<engine::GameObject> lookAtObject;
    engine::Ref<engine::GameObject> rightHandObj;
    engine::Ref<engine::GameObject> leftHandObj;
    engine::Ref<engine::GameObject> rightElbowObj;
    engine::Ref<engine::GameObject> leftElbowObj;

    static void Reflect(engine::TypeBuilder<IKPoints>& t);
};

} // namespace game
