#include "engine/tween/TweenAnimation.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

#include <algorithm>
#include <cstdint>
// tweeny's headers need <cstdint> first
#include <tweeny/tweeny.h>

namespace engine {
namespace {
// Summed frame times drift (30 x 1/30 < 1); this close to the end is the end.
constexpr double kEndTolerance = 1e-6;
// tweeny counts in whole units; progress is what we seek by.
constexpr uint32_t kCurveUnits = 1000000;
} // namespace

struct TweenAnimation::Curve {
    tweeny::tween<float> tween;
};

TweenAnimation::TweenAnimation() = default;
TweenAnimation::TweenAnimation(const TweenAnimation& other) : Behaviour(other) {}
TweenAnimation::~TweenAnimation() = default;

void TweenAnimation::Setup(float from, float to, float seconds, std::function<void(float)> onStep,
                           uint64_t frame) {
    _from = from;
    _to = to;
    _value = from;
    _duration = std::max(seconds, 0.0f);
    _onStep = std::move(onStep);
    _startFrame = frame;
    _curve = std::make_unique<Curve>(
        Curve{tweeny::from(from).to(to).during(kCurveUnits).via(tweeny::easing::quadraticOut)});
    _setUp = true;
}

void TweenAnimation::Awake() {
    if (!_setUp) {
        _finished = true;
        Destroy(this);
    }
}

void TweenAnimation::Advance(float dt, uint64_t frame) {
    // A tween made during this frame starts counting with the next one.
    if (_finished || !IsAlive() || frame == _startFrame || !IsActiveAndEnabled())
        return;
    _elapsed += dt;
    double running = _elapsed - _delay;
    if (running + kEndTolerance < 0.0)
        return;
    bool done = running + kEndTolerance >= _duration;
    _value = done ? _to : _curve->tween.seek(float(std::clamp(running / _duration, 0.0, 1.0)));
    if (_onStep)
        _onStep(_value);
    if (done && IsAlive() && !_finished)
        Complete();
}

void TweenAnimation::Complete() {
    _finished = true;
    Ref<GameObject> target(GetGameObject());
    if (_onComplete)
        _onComplete();
    if (!_completeMessage.empty() && target)
        target->SendMessage(_completeMessage);
    if (IsAlive())
        Destroy(this);
}

} // namespace engine
