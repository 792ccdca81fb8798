#pragma once

#include "engine/animation/StateMachineBehaviour.h"
#include "game/activities/MesssageItem.h"

#include <vector>

namespace game {

// Sends named messages, with an optional value, to the components of the
// animated object when its state is entered, at chosen points of the state's
// playback, and when it is left. Levels run game logic from animations so.
class MessageBehaviour : public engine::StateMachineBehaviour {
public:
    bool onEnter = false;
    bool onExit = false;
    bool onTime = false;
    std::vector<MesssageItem> onEnterMessage;
    std::vector<MesssageItem> onExitMessage;
    std::vector<MesssageItem> onTimeMessage;
    bool NormalizeTime = true; // timed items look at the time within the current loop
    bool debug = false;        // log each delivery

    void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state) override;
    void OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo& state) override;
    void OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo& state) override;

    static void Reflect(engine::TypeBuilder<MessageBehaviour>& t);
};

} // namespace game
