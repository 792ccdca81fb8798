#pragma once

#include "engine/core/Ref.h"
#include "engine/tween/TweenAnimation.h"

#include <functional>
#include <string>

namespace engine {

// Names a tween made by Tween::Value; empty once it completed or was removed.
// The setters return the handle so they chain.
class TweenHandle {
public:
    TweenHandle() = default;
    explicit TweenHandle(TweenAnimation* tween) : _tween(tween) {}

    // Waits this many seconds of game time before the first step.
    TweenHandle& Delay(float seconds);
    // Runs after the last step.
    TweenHandle& OnComplete(std::function<void()> done);
    // Sent by name to the tween's object after OnComplete (SendMessage).
    TweenHandle& OnCompleteMessage(std::string method);
    // Removes the tween without completing it.
    void Cancel();

    bool IsRunning() const;
    TweenAnimation* Get() const;

private:
    Ref<TweenAnimation> _tween;
};

} // namespace engine
