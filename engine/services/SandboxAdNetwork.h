#pragma once

#include "engine/core/Ref.h"
#include "engine/services/AdNetwork.h"
#include "engine/services/SandboxAdSettings.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <random>
#include <thread>

namespace engine {

class SandboxAdCreative;
class World;

// The ad network of this platform: it starts, loads and fills like a real
// one, by the build's "sandboxAds" settings (delays in real seconds, a fill
// rate and failure codes drawn from a seeded generator), and shows its own
// full-screen spot (SandboxAdCreative). Its decisions are taken on the main
// thread at the start of a frame; every callback is then run on the
// network's own thread, which the frame waits for, so a handler that posts
// to the main thread is seen exactly one frame later. A per-world service.
class SandboxAdNetwork final : public AdNetwork {
public:
    SandboxAdNetwork();
    ~SandboxAdNetwork() override;

    void Initialize(std::function<void()> onComplete) override;
    void SetRequestConfiguration(const RequestConfiguration& configuration) override;
    std::shared_ptr<RewardedAd> CreateRewardedAd(const std::string& adUnitId) override;
    void LoadRewardedInterstitial(const std::string& adUnitId, const AdRequest& request,
                                  RewardedInterstitialLoaded onLoaded) override;

    // Behaviour from now on (the generator starts again from its seed).
    void SetSettings(const SandboxAdSettings& settings);
    const SandboxAdSettings& Settings() const { return _settings; }
    bool IsInitialized() const { return _initialized; }
    const RequestConfiguration& Configuration() const { return _configuration; }
    // The spot on screen, or null.
    SandboxAdCreative* Showing() const;

    // Used by the sandbox's ads.
    void After(double seconds, std::function<void()> work);
    void Deliver(std::function<void()> callback);
    // Filled, or the failure to report.
    std::optional<AdError> DrawFill();
    bool Open(const std::string& title, std::function<void(bool earned)> closed);

private:
    void Tick();
    void RunCallbacks();

    World* _world;
    SandboxAdSettings _settings;
    std::mt19937 _random;
    bool _initialized = false;
    RequestConfiguration _configuration;
    struct Pending {
        double due;
        uint64_t order;
        std::function<void()> work;
    };
    std::vector<Pending> _pending;
    uint64_t _order = 0;
    Ref<SandboxAdCreative> _showing;

    std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _ran;
    std::deque<std::function<void()>> _queue;
    uint64_t _delivered = 0;
    uint64_t _completed = 0;
    bool _stop = false;
    std::thread _callbacks;
};

} // namespace engine
