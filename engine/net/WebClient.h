#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

class World;
struct WebRequestState;

// The world's web worker: one thread driving every transfer through one
// curl multi handle. Requests come in from the main thread; each result is
// posted back to the world's main-thread queue. A per-world service: its
// end cancels what is still running and joins the thread.
class WebClient {
public:
    WebClient();
    ~WebClient();
    WebClient(const WebClient&) = delete;
    WebClient& operator=(const WebClient&) = delete;

    void Start(std::shared_ptr<WebRequestState> request);

private:
    struct Transfer;
    void Run();
    void Begin(void* multi, std::shared_ptr<WebRequestState> request,
               std::vector<std::unique_ptr<Transfer>>& live);
    void Finish(Transfer& transfer, int code);

    World* _world;
    std::mutex _mutex;
    std::vector<std::shared_ptr<WebRequestState>> _incoming;
    std::atomic<bool> _stop{false};
    std::atomic<void*> _multi{nullptr};
    std::thread _worker;
};

} // namespace engine
