#pragma once

#include "engine/core/Ref.h"

#include <vector>

namespace engine {

class SequenceDirector;

// The world's enabled sequence directors, advanced in the frame's animation
// phase by the frame's game time. A world service: the first director to wake
// creates it.
class SequenceSystem {
public:
    SequenceSystem();
    SequenceSystem(const SequenceSystem&) = delete;
    SequenceSystem& operator=(const SequenceSystem&) = delete;

    void Add(SequenceDirector& director);
    void Remove(SequenceDirector& director);
    // One pass over every director enabled before it began.
    void Run();
    // The enabled skippable directors that are playing, or paused, now.
    std::vector<SequenceDirector*> CutScenes(bool paused) const;

private:
    std::vector<Ref<SequenceDirector>> _directors;
    std::vector<Ref<SequenceDirector>> _pass;
};

} // namespace engine
