#pragma once

#include "engine/core/Ref.h"

#include <functional>
#include <vector>

namespace engine {

class ActionTrigger;

// The context action the player is offered now, a per-world service: the
// latest action trigger the player stands in. The HUD subscribes to onShow and
// onHide; leaving the current trigger falls back to the previous one the
// player still stands in, which is shown again.
class ActionPrompt {
public:
    std::function<void(ActionTrigger&)> onShow;
    std::function<void(ActionTrigger&)> onHide;
    // A used one-use trigger that the player has now left (or that went off
    // with the player inside): whatever it kept for the player is done with.
    std::function<void(ActionTrigger&)> onRelease;

    // The current world's prompt.
    static ActionPrompt& Get();

    // The trigger whose action a press runs, or null.
    ActionTrigger* Current() const;
    bool IsHeld(const ActionTrigger& trigger) const;

    // The player entered the trigger: it becomes the current one and is shown.
    void Enter(ActionTrigger& trigger);
    // The player left it or it switched off: hidden if it was the current one.
    void Leave(ActionTrigger& trigger);
    // The used one-use trigger is left behind: onRelease.
    void Release(ActionTrigger& trigger);

private:
    // The pointer names the trigger even while it is being destroyed (its
    // Ref already reads empty then); the Ref tells a live one.
    struct Held {
        ActionTrigger* trigger;
        Ref<ActionTrigger> live;
    };
    // Drops the triggers gone without leaving, but not `keep`.
    void Prune(const ActionTrigger* keep);
    bool IsLatest(const ActionTrigger& trigger) const;

    std::vector<Held> _held; // entered, latest last
};

} // namespace engine
