#pragma once

#include "engine/core/Ref.h"

#include <vector>

namespace engine {

class Animator;

// The world's enabled animators, advanced in the frame's animation phase by
// the frame's game time × each animator's speed. A world service: the first
// animator to wake creates it.
class AnimatorSystem {
public:
    AnimatorSystem();
    AnimatorSystem(const AnimatorSystem&) = delete;
    AnimatorSystem& operator=(const AnimatorSystem&) = delete;

    void Add(Animator& animator);
    void Remove(Animator& animator);
    // One pass over every animator enabled before it began.
    void Run();

private:
    std::vector<Ref<Animator>> _animators;
    std::vector<Ref<Animator>> _pass;
};

} // namespace engine
