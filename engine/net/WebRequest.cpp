/*
 * Suspends a routine until its web GET is done, or cancels that GET.
 */
#include "engine/net/WebRequest.h"

#include "engine/core/World.h"

namespace engine {

WebRequest::WebRequest(std::shared_ptr<WebRequestState> state) : _state(std::move(state)) {}

WebRequest::~WebRequest() {
    Cancel();
}

void WebRequest::Cancel() {
    // A moved-from request has no state, so its destructor cancels nothing.
    if (_state && !_state->done)
        _state->cancelled = true;
}

void WebRequest::await_suspend(Routine::Handle h) {
    _isDone = [state = _state] { return state->done; };
    World::Current().Routines().WaitCondition(h.promise().slot, &_isDone, false);
}

WebResult WebRequest::await_resume() {
    // Moved out, so await a request once.
    return std::move(_state->result);
}

} // namespace engine
