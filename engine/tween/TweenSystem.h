#pragma once

#include "engine/core/Ref.h"

#include <vector>

namespace engine {

class TweenAnimation;

// The world's running tweens, advanced in the tween phase of each frame by
// the frame's game time (a time scale of 0 pauses them).
class TweenSystem {
public:
    TweenSystem();
    static TweenSystem& Current();
    void Add(TweenAnimation& tween);

private:
    void Frame();
    std::vector<Ref<TweenAnimation>> _tweens;
};

} // namespace engine
