/*
 * Keeps a list of directors without duplicates and, once in each Animation phase, advances those
 * that are enabled and playing.
 */
#include "engine/animation/SequenceSystem.h"

#include "engine/animation/SequenceDirector.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

#include <algorithm>

namespace engine {

SequenceSystem::SequenceSystem() {
    World::Current().AddSystem(FramePhase::Animation, [this] { Run(); });
}

void SequenceSystem::Add(SequenceDirector& director) {
    for (Ref<SequenceDirector>& d : _directors)
        if (d.Get() == &director)
            return;
    _directors.emplace_back(&director);
}

void SequenceSystem::Remove(SequenceDirector& director) {
    // Entries whose director is gone are dropped here as well; until then the null checks in the
    // other methods skip them.
    std::erase_if(_directors,
                  [&](const Ref<SequenceDirector>& d) { return d.Get() == &director || !d.Get(); });
}

void SequenceSystem::Run() {
    float dt = Time::DeltaTime();
    // The loop walks a copy, since callbacks run from Advance may add or remove directors. One
    // added meanwhile waits for the next pass; one stopped or disabled meanwhile fails the checks
    // below.
    _pass = _directors;
    for (Ref<SequenceDirector>& ref : _pass)
        if (SequenceDirector* d = ref.Get(); d && d->IsActiveAndEnabled() && d->IsPlaying())
            d->Advance(dt);
    _pass.clear();
}

std::vector<SequenceDirector*> SequenceSystem::CutScenes(bool paused) const {
    std::vector<SequenceDirector*> out;
    for (const Ref<SequenceDirector>& ref : _directors)
        if (SequenceDirector* d = ref.Get();
            d && d->skippable && d->IsActiveAndEnabled() && (paused ? d->IsPaused() : d->IsPlaying()))
            out.push_back(d);
    return out;
}

} // namespace engine
