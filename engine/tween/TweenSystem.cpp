#include "engine/tween/TweenSystem.h"

#include "engine/core/World.h"
#include "engine/tween/TweenAnimation.h"

namespace engine {

TweenSystem::TweenSystem() {
    World::Current().AddSystem(FramePhase::Tween, [this] { Frame(); });
}

TweenSystem& TweenSystem::Current() {
    return World::Current().Service<TweenSystem>();
}

void TweenSystem::Add(TweenAnimation& tween) {
    _tweens.emplace_back(&tween);
}

void TweenSystem::Frame() {
    float dt = Time::DeltaTime();
    uint64_t frame = Time::FrameCount();
    // By index: callbacks may start tweens, which join at the end (and wait a frame).
    for (size_t i = 0; i < _tweens.size(); ++i)
        if (TweenAnimation* t = _tweens[i].Get())
            t->Advance(dt, frame);
    std::erase_if(_tweens, [](const Ref<TweenAnimation>& t) { return !t.Get() || t->IsFinished(); });
}

} // namespace engine
