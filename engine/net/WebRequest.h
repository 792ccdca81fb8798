#pragma once

#include "engine/core/Routine.h"
#include "engine/net/WebOptions.h"
#include "engine/net/WebResult.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>

namespace engine {

// The shared state of one GET: filled by the web worker, handed over on the
// main thread.
struct WebRequestState {
    std::string url;
    WebOptions options;
    std::atomic<bool> cancelled{false};
    bool done = false; // main thread only
    WebResult result;  // main thread only; meaningful once done
};

// One GET in flight. Awaited from a routine (`WebResult r = co_await
// Web::Get(url)`), or polled with IsDone. Move-only; dropping it before the
// answer came cancels the transfer, so a routine that ends stops its request.
class [[nodiscard]] WebRequest {
public:
    explicit WebRequest(std::shared_ptr<WebRequestState> state);
    WebRequest(WebRequest&&) noexcept = default;
    WebRequest& operator=(WebRequest&&) noexcept = default;
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;
    ~WebRequest();

    bool IsDone() const { return _state && _state->done; }
    const WebResult& Result() const { return _state->result; }
    void Cancel();

    bool await_ready() const { return IsDone(); }
    void await_suspend(Routine::Handle h);
    WebResult await_resume();

private:
    std::shared_ptr<WebRequestState> _state;
    std::function<bool()> _isDone;
};

} // namespace engine
