/*
 * Creates, cancels and counts the tween components of an object. Value attaches a new component,
 * registers it with the world's TweenSystem, which advances it, and returns a handle to it.
 */
#include "engine/tween/Tween.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/tween/TweenSystem.h"

#include <cmath>

namespace engine {

TweenHandle Tween::Value(GameObject* target, float from, float to, float seconds,
                         std::function<void(float)> onStep) {
    if (!target || !target->IsAlive() || target->IsTemplate()) {
        Log::Error("Tween::Value: no live object to animate");
        return {};
    }
    // One NaN or infinity would carry through the easing into each value given to onStep.
    if (!std::isfinite(from) || !std::isfinite(to) || !std::isfinite(seconds)) {
        Log::Error("Tween::Value: on {}, values and duration must be finite numbers", target->name);
        return {};
    }
    auto tween = std::make_unique<TweenAnimation>();
    // Setup must come before AddComponent, because Awake destroys a tween that has not been set
    // up. The frame number keeps it from advancing in the frame that made it.
    tween->Setup(from, to, seconds, std::move(onStep), Time::FrameCount());
    auto* added = static_cast<TweenAnimation*>(target->AddComponent(std::move(tween)));
    TweenSystem::Current().Add(*added);
    return TweenHandle(added);
}

void Tween::RemoveAll(GameObject* target) {
    if (!target)
        return;
    std::vector<TweenAnimation*> tweens;
    target->GetComponents(tweens);
    for (TweenAnimation* t : tweens)
        TweenHandle(t).Cancel();
}

int Tween::Count(const GameObject* target) {
    if (!target)
        return 0;
    std::vector<TweenAnimation*> tweens;
    target->GetComponents(tweens);
    int n = 0;
    // A finished tween may still be attached, so only unfinished ones add 1.
    for (TweenAnimation* t : tweens)
        n += !t->IsFinished();
    return n;
}

} // namespace engine
