#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/BoundEvent.h"

#include <vector>

namespace engine {
template <class T>
class TypeBuilder;
}

namespace game {

// Lets an animation clip's events fire editor-bound events by index and load
// the next scene behind the loading panel.
class AnimationEventTrigger : public engine::Behaviour {
public:
    std::vector<engine::BoundEvent> animationEvents;

    void InvokeAnimationEvent(int eventIndex);
    // From the splash scene the next scene is always the menu scene (1).
    void SwitchScene();

    static void Reflect(engine::TypeBuilder<AnimationEventTrigger>& t);
};

} // namespace game
