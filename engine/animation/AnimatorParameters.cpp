/*
 * Keeps one value slot per controller parameter, at the same index, and tests transitions against
 * those slots. Reset has to run whenever the controller changes, since the other methods use the
 * controller's indices on the slots. Values are reached through Find; Hold only reads them, so a
 * trigger stays set until ConsumeTriggers clears it.
 */
#include "engine/animation/AnimatorParameters.h"

#include <cmath>

namespace engine {

// Drops the earlier values, so slot pointers handed out by Find do not survive this call. Each
// default is stored in all three forms: 2.6 gives f 2.6, i 3 and b true.
void AnimatorParameters::Reset(const AnimatorController* controller) {
    _controller = controller;
    _slots.clear();
    if (controller)
        for (const AnimatorController::Parameter& p : controller->parameters)
            _slots.push_back({p.defaultValue, int(std::lround(p.defaultValue)), p.defaultValue != 0.0f});
}

AnimatorParameters::Slot* AnimatorParameters::Find(const std::string& name, AnimatorParameterType type,
                                                   std::string& error) {
    int index = _controller ? _controller->FindParameter(name) : -1;
    if (index < 0) {
        error = "no parameter '" + name + "'";
        return nullptr;
    }
    AnimatorParameterType have = _controller->parameters[size_t(index)].type;
    // The exception works one way: asking for a Bool accepts a Trigger, asking for a Trigger
    // rejects a Bool.
    if (have != type && !(type == AnimatorParameterType::Bool && have == AnimatorParameterType::Trigger)) {
        error = "parameter '" + name + "' is of another type";
        return nullptr;
    }
    return &_slots[size_t(index)];
}

// All conditions must hold, so a transition without conditions holds too.
bool AnimatorParameters::Hold(const AnimatorController::Transition& t) const {
    using M = AnimatorConditionMode;
    for (const AnimatorController::Condition& c : t.conditions) {
        const Slot& s = _slots[size_t(c.parameterIndex)];
        bool isFloat = _controller->parameters[size_t(c.parameterIndex)].type == AnimatorParameterType::Float;
        float number = isFloat ? s.f : float(s.i);
        // Equality is tested on whole numbers: a threshold of 2.9999 compares as 3.
        int whole = int(std::lround(c.threshold));
        bool holds = false;
        switch (c.mode) {
        case M::If:
            holds = s.b;
            break;
        case M::IfNot:
            holds = !s.b;
            break;
        case M::Greater:
            holds = number > c.threshold;
            break;
        case M::Less:
            holds = number < c.threshold;
            break;
        case M::Equals:
            holds = s.i == whole;
            break;
        case M::NotEqual:
            holds = s.i != whole;
            break;
        }
        if (!holds)
            return false;
    }
    return true;
}

void AnimatorParameters::ConsumeTriggers(const AnimatorController::Transition& t) {
    for (const AnimatorController::Condition& c : t.conditions)
        if (_controller->parameters[size_t(c.parameterIndex)].type == AnimatorParameterType::Trigger)
            _slots[size_t(c.parameterIndex)].b = false;
}

} // namespace engine
