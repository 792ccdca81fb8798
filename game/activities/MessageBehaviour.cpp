/*
 * Follows an animator state from entry to exit and has its message items delivered along the way.
 * With onTime set, entry clears the sent marks that OnStateUpdate sets, so each timed item can go
 * out once per visit to the state. Items with an empty message are not delivered in any of the
 * three steps.
 */
#include "game/activities/MessageBehaviour.h"

#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/serialize/Reflect.h"

#include <cmath>

namespace game {
namespace {

const char* YesNo(bool b) {
    return b ? "True" : "False";
}

} // namespace

void MessageBehaviour::Reflect(engine::TypeBuilder<MessageBehaviour>& t) {
    t.Field("onEnter", &MessageBehaviour::onEnter)
        .Field("onExit", &MessageBehaviour::onExit)
        .Field("onTime", &MessageBehaviour::onTime)
        .Field("onEnterMessage", &MessageBehaviour::onEnterMessage)
        .Field("onExitMessage", &MessageBehaviour::onExitMessage)
        .Field("onTimeMessage", &MessageBehaviour::onTimeMessage)
        .Field("NormalizeTime", &MessageBehaviour::NormalizeTime)
        .Field("debug", &MessageBehaviour::debug);
}

void MessageBehaviour::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& /*state*/) {
    engine::Log::Info("{} {} {}", YesNo(onEnter), YesNo(onExit), YesNo(onTime));
    if (onTime)
        for (MesssageItem& item : onTimeMessage) {
            engine::Log::Info("onEnterM.Active: {}", item.message);
            item.sent = false;
        }
    if (onEnter)
        for (const MesssageItem& item : onEnterMessage) {
            if (item.message.empty())
                continue;
            engine::Log::Info("onEnterM.Active: {}", item.message);
            item.DeliverMessage(animator, debug);
        }
}

void MessageBehaviour::OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo& state) {
    // While a transition leads into this state, it waits until it is the current one.
    if (animator.IsInTransition(state.layer) &&
        animator.GetNextAnimatorStateInfo(state.layer).IsName(state.name))
        return;
    for (MesssageItem& item : onTimeMessage) {
        if (item.message.empty())
            continue;
        engine::Log::Info("NormalizeTime: {}", YesNo(NormalizeTime));
        float t = state.normalizedTime;
        // Drops the whole loops, so 2.3 becomes 0.3. An item timed at 1.0 or later is therefore
        // not reached while NormalizeTime is on.
        if (NormalizeTime)
            t -= std::floor(t);
        // Tests for at or past the time, since a frame seldom lands exactly on it. If playback
        // steps from 0.9 to 1.1, a looped item at 0.95 waits for a later loop.
        if (!item.sent && t >= item.time) {
            // Marked before the delivery, so the item already counts as sent while its receivers
            // run.
            item.sent = true;
            item.DeliverMessage(animator, debug);
        }
    }
}

void MessageBehaviour::OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo& /*state*/) {
    if (!onExit)
        return;
    for (const MesssageItem& item : onExitMessage)
        if (!item.message.empty())
            item.DeliverMessage(animator, debug);
}

} // namespace game
