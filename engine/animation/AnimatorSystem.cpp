/*
 * Keeps a list of animators without duplicates and advances it from a callback registered for the
 * animation phase.
 */
#include "engine/animation/AnimatorSystem.h"

#include "engine/animation/Animator.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

#include <algorithm>

namespace engine {

AnimatorSystem::AnimatorSystem() {
    World::Current().AddSystem(FramePhase::Animation, [this] { Run(); });
}

void AnimatorSystem::Add(Animator& animator) {
    for (Ref<Animator>& a : _animators)
        if (a.Get() == &animator)
            return;
    _animators.emplace_back(&animator);
}

void AnimatorSystem::Remove(Animator& animator) {
    // Expired references are swept out along the way.
    std::erase_if(_animators, [&](const Ref<Animator>& a) { return a.Get() == &animator || !a.Get(); });
}

void AnimatorSystem::Run() {
    float dt = Time::DeltaTime();
    // Iterating over a copy lets Add and Remove change _animators while an Advance is running. A
    // negative speed counts as 0, so time never runs backwards here.
    _pass = _animators;
    for (Ref<Animator>& ref : _pass)
        if (Animator* a = ref.Get(); a && a->IsActiveAndEnabled())
            a->Advance(dt * std::max(a->speed, 0.0f));
    _pass.clear();
}

} // namespace engine
