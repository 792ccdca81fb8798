#pragma once

#include "engine/animation/AnimatorController.h"

#include <string>
#include <vector>

namespace engine {

// An animator's own values of its controller's parameters.
class AnimatorParameters {
public:
    struct Slot {
        float f = 0.0f;
        int i = 0;
        bool b = false; // bools and triggers
    };

    // Starts from the controller's defaults (or empty without one).
    void Reset(const AnimatorController* controller);
    // The slot of a parameter of this type (a trigger also reads as a bool),
    // or null with the reason in `error`.
    Slot* Find(const std::string& name, AnimatorParameterType type, std::string& error);
    // The value of a float parameter by its index in the controller (0 when out of range).
    float FloatAt(int index) const {
        return index >= 0 && size_t(index) < _slots.size() ? _slots[size_t(index)].f : 0.0f;
    }
    // Whether every condition of the transition holds.
    bool Hold(const AnimatorController::Transition& t) const;
    // Clears the triggers the transition's conditions use.
    void ConsumeTriggers(const AnimatorController::Transition& t);

private:
    const AnimatorController* _controller = nullptr;
    std::vector<Slot> _slots;
};

} // namespace engine
