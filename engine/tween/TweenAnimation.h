#pragma once

#include "engine/core/Behaviour.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace engine {

class Tween;
class TweenHandle;

// One running value animation on an object, made by Tween::Value. It eases
// from one value to another over game time (quadratic ease-out), calls its
// step callback each frame, and removes itself when it completes. Paused
// while its object is inactive; gone with its object. A copy (from
// Instantiate) does not run: it removes itself.
class TweenAnimation : public Behaviour {
public:
    TweenAnimation();
    TweenAnimation(const TweenAnimation& other);
    ~TweenAnimation() override;

    float From() const { return _from; }
    float To() const { return _to; }
    float Duration() const { return _duration; }
    float Delay() const { return _delay; }
    // The value of the last step (From until the first).
    float Value() const { return _value; }
    bool IsFinished() const { return _finished; }

    void Awake() override;

    // For the tween system: dt seconds of game time of this frame.
    void Advance(float dt, uint64_t frame);

private:
    friend class Tween;
    friend class TweenHandle;
    void Setup(float from, float to, float seconds, std::function<void(float)> onStep, uint64_t frame);
    void Complete();

    // The eased curve (tweeny, kept out of this header).
    struct Curve;
    std::unique_ptr<Curve> _curve;
    float _from = 0.0f;
    float _to = 0.0f;
    float _duration = 0.0f;
    float _delay = 0.0f;
    float _value = 0.0f;
    double _elapsed = 0.0;
    uint64_t _startFrame = 0;
    bool _setUp = false;
    bool _finished = false;
    std::function<void(float)> _onStep;
    std::function<void()> _onComplete;
    std::string _completeMessage;
};

} // namespace engine
