/*
 * Keeps a stack of the triggers the player stands in and tells the HUD callbacks which one is on
 * offer. Enter puts a trigger on top and hides the one below; Leave takes it out and, if it was on
 * top, shows the next one down. Both first drop entries whose trigger is gone.
 */
#include "engine/thirdperson/ActionPrompt.h"

#include "engine/core/World.h"
#include "engine/thirdperson/ActionTrigger.h"

#include <algorithm>

namespace engine {

ActionPrompt& ActionPrompt::Get() {
    return World::Current().Service<ActionPrompt>();
}

void ActionPrompt::Prune(const ActionTrigger* keep) {
    std::erase_if(_held, [&](const Held& h) { return h.trigger != keep && !h.live; });
}

ActionTrigger* ActionPrompt::Current() const {
    for (auto it = _held.rbegin(); it != _held.rend(); ++it)
        if (ActionTrigger* t = it->live.Get())
            return t;
    return nullptr;
}

bool ActionPrompt::IsHeld(const ActionTrigger& trigger) const {
    return std::any_of(_held.begin(), _held.end(), [&](const Held& h) { return h.trigger == &trigger; });
}

bool ActionPrompt::IsLatest(const ActionTrigger& trigger) const {
    return !_held.empty() && _held.back().trigger == &trigger;
}

void ActionPrompt::Enter(ActionTrigger& trigger) {
    Prune(nullptr);
    // A second entry of the top trigger must not hide and show it again.
    if (IsLatest(trigger))
        return;
    std::erase_if(_held, [&](const Held& h) { return h.trigger == &trigger; });
    // Copies: a callback may subscribe anew.
    if (ActionTrigger* before = Current())
        if (auto hide = onHide)
            hide(*before);
    _held.push_back({&trigger, Ref<ActionTrigger>(&trigger)});
    if (auto show = onShow)
        show(trigger);
}

void ActionPrompt::Leave(ActionTrigger& trigger) {
    // The leaving trigger survives the pruning even when its Ref already reads empty, or one being
    // destroyed would go without its onHide.
    Prune(&trigger);
    if (!IsHeld(trigger))
        return;
    const bool wasCurrent = IsLatest(trigger);
    std::erase_if(_held, [&](const Held& h) { return h.trigger == &trigger; });
    if (!wasCurrent)
        return;
    if (auto hide = onHide)
        hide(trigger);
    if (ActionTrigger* back = Current())
        if (auto show = onShow)
            show(*back);
}

void ActionPrompt::Release(ActionTrigger& trigger) {
    if (auto release = onRelease)
        release(trigger);
}

} // namespace engine
