/*
 * Gives access to a tween only while it runs. The setters and Cancel go through Get, so on an
 * empty or finished handle they do nothing.
 */
#include "engine/tween/TweenHandle.h"

#include "engine/core/World.h"

#include <algorithm>
#include <cmath>

namespace engine {

TweenAnimation* TweenHandle::Get() const {
    TweenAnimation* t = _tween.Get();
    return t && !t->_finished ? t : nullptr;
}

bool TweenHandle::IsRunning() const {
    return Get() != nullptr;
}

TweenHandle& TweenHandle::Delay(float seconds) {
    // A NaN, infinite or negative delay becomes 0.
    if (TweenAnimation* t = Get())
        t->_delay = std::isfinite(seconds) ? std::max(seconds, 0.0f) : 0.0f;
    return *this;
}

TweenHandle& TweenHandle::OnComplete(std::function<void()> done) {
    if (TweenAnimation* t = Get())
        t->_onComplete = std::move(done);
    return *this;
}

TweenHandle& TweenHandle::OnCompleteMessage(std::string method) {
    if (TweenAnimation* t = Get())
        t->_completeMessage = std::move(method);
    return *this;
}

void TweenHandle::Cancel() {
    if (TweenAnimation* t = Get()) {
        // Marked before Destroy so that Get returns null at once, and a cancel from within onStep
        // keeps Advance from completing the tween.
        t->_finished = true;
        Destroy(t);
    }
}

} // namespace engine
