/*
 * Plays an ad network on two threads. On the main thread, After queues work with a due time and
 * Tick runs it, which is where loads are decided; Deliver then hands a callback to the network's
 * own thread and blocks until it has run. The ads made here keep a reference to the network and
 * must not be used after it is gone. _mutex guards just the callback queue, its counters and
 * _stop; the other state has no lock and relies on the main thread waiting in Deliver while a
 * callback runs.
 */
#include "engine/services/SandboxAdNetwork.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/services/Device.h"
#include "engine/services/SandboxAdCreative.h"

#include <algorithm>

namespace engine {
namespace {

const AdReward kReward{"Reward", 1.0};
const AdValue kImpressionValue{1500, "USD"};

template <class F, class... Args>
void Call(const F& f, Args&&... args) {
    if (f)
        f(std::forward<Args>(args)...);
}

class SandboxRewardedAd final : public RewardedAd, public std::enable_shared_from_this<SandboxRewardedAd> {
public:
    SandboxRewardedAd(SandboxAdNetwork& network, std::string unit)
        : _network(network), _unit(std::move(unit)) {}

    void LoadAd(const AdRequest&) override {
        _loaded = false;
        // Numbers the loads so that only the latest one answers: if load 2 starts while load 1 is
        // pending, the work of load 1 finds _loads at 2 and ends without a callback. The captured
        // self keeps the ad alive until then.
        uint64_t load = ++_loads;
        _network.After(_network.Settings().loadLatencySeconds, [self = shared_from_this(), load] {
            if (load != self->_loads)
                return; // a newer load replaced this one
            // Before initialization the load fails without a draw, so the seeded sequence does not
            // advance.
            std::optional<AdError> failure =
                self->_network.IsInitialized()
                    ? self->_network.DrawFill()
                    : std::optional<AdError>(AdError{0, "The ad network is not initialized."});
            // Set before Deliver, so a handler that asks IsLoaded gets the new answer.
            self->_loaded = !failure;
            if (failure)
                self->_network.Deliver([self, error = *failure] { Call(self->OnAdFailedToLoad, error); });
            else
                self->_network.Deliver([self] { Call(self->OnAdLoaded); });
        });
    }

    bool IsLoaded() const override { return _loaded; }

    void Show() override {
        auto self = shared_from_this();
        if (!_loaded) {
            _network.Deliver(
                [self] { Call(self->OnAdFailedToShow, std::string("The ad is not ready to be shown.")); });
            return;
        }
        bool opened = _network.Open("Sandbox ad: " + _unit, [self](bool earned) {
            // The reward goes first, and since Deliver waits, its handler has finished by the time
            // OnAdClosed is called.
            if (earned)
                self->_network.Deliver([self] { Call(self->OnUserEarnedReward, kReward); });
            self->_network.Deliver([self] { Call(self->OnAdClosed); });
        });
        if (!opened) {
            _network.Deliver([self] { Call(self->OnAdFailedToShow, std::string("Another ad is showing.")); });
            return;
        }
        // Cleared only once the spot has opened, so an ad refused because another is showing stays
        // loaded and can be tried again.
        _loaded = false; // an ad is shown once
        _network.Deliver([self] {
            Call(self->OnAdOpening);
            Call(self->OnPaidEvent, kImpressionValue);
        });
    }

private:
    SandboxAdNetwork& _network;
    std::string _unit;
    bool _loaded = false;
    uint64_t _loads = 0;
};

class SandboxRewardedInterstitialAd final
    : public RewardedInterstitialAd,
      public std::enable_shared_from_this<SandboxRewardedInterstitialAd> {
public:
    SandboxRewardedInterstitialAd(SandboxAdNetwork& network, std::string unit)
        : _network(network), _unit(std::move(unit)) {}

    void Show(std::function<void(const AdReward&)> onUserEarnedReward) override {
        auto self = shared_from_this();
        if (_shown) {
            _network.Deliver(
                [self] { Call(self->OnAdFailedToPresent, std::string("The ad has already been shown.")); });
            return;
        }
        bool opened = _network.Open("Sandbox ad: " + _unit, [self, onUserEarnedReward](bool earned) {
            if (earned)
                self->_network.Deliver([onUserEarnedReward] { Call(onUserEarnedReward, kReward); });
            self->_network.Deliver([self] { Call(self->OnAdDidDismiss); });
        });
        if (!opened) {
            _network.Deliver(
                [self] { Call(self->OnAdFailedToPresent, std::string("Another ad is showing.")); });
            return;
        }
        // Set only after a successful Open, so a refused ad may still be shown later.
        _shown = true;
        _network.Deliver([self] {
            Call(self->OnAdDidPresent);
            Call(self->OnPaidEvent, kImpressionValue);
        });
    }

private:
    SandboxAdNetwork& _network;
    std::string _unit;
    bool _shown = false;
};

} // namespace

// Seeding _random from _settings relies on _settings being declared before it in the class. The
// thread starts in the body, when the members it uses already exist.
SandboxAdNetwork::SandboxAdNetwork()
    : _world(&World::Current()), _settings(Device::Settings().sandboxAds), _random(_settings.seed) {
    _world->AddSystem(FramePhase::Input, [this] { Tick(); });
    _callbacks = std::thread([this] { RunCallbacks(); });
}

SandboxAdNetwork::~SandboxAdNetwork() {
    {
        // _stop is set under the mutex so that the thread cannot miss it between testing its
        // condition and going to sleep. RunCallbacks empties its queue before it returns, so join
        // waits for those callbacks too.
        std::lock_guard lock(_mutex);
        _stop = true;
    }
    _wake.notify_all();
    _callbacks.join();
}

void SandboxAdNetwork::SetSettings(const SandboxAdSettings& settings) {
    // Work already queued keeps its due time, but a pending load will be decided by the new fill
    // rate, codes and seed.
    _settings = settings;
    _random.seed(settings.seed);
}

void SandboxAdNetwork::Initialize(std::function<void()> onComplete) {
    After(_settings.initDelaySeconds, [this, onComplete = std::move(onComplete)] {
        _initialized = true;
        Deliver(onComplete);
    });
}

void SandboxAdNetwork::SetRequestConfiguration(const RequestConfiguration& configuration) {
    _configuration = configuration;
}

std::shared_ptr<RewardedAd> SandboxAdNetwork::CreateRewardedAd(const std::string& adUnitId) {
    return std::make_shared<SandboxRewardedAd>(*this, adUnitId);
}

void SandboxAdNetwork::LoadRewardedInterstitial(const std::string& adUnitId, const AdRequest&,
                                                RewardedInterstitialLoaded onLoaded) {
    // Unlike repeated LoadAd calls on one ad, overlapping loads here each answer, with an ad of
    // their own or with null and an error.
    After(_settings.loadLatencySeconds, [this, adUnitId, onLoaded = std::move(onLoaded)] {
        std::optional<AdError> failure =
            _initialized ? DrawFill()
                         : std::optional<AdError>(AdError{0, "The ad network is not initialized."});
        if (failure) {
            Deliver([onLoaded, error = *failure] { Call(onLoaded, nullptr, error); });
            return;
        }
        auto ad = std::make_shared<SandboxRewardedInterstitialAd>(*this, adUnitId);
        Deliver([onLoaded, ad] { Call(onLoaded, ad, std::nullopt); });
    });
}

SandboxAdCreative* SandboxAdNetwork::Showing() const {
    return _showing.Get();
}

void SandboxAdNetwork::After(double seconds, std::function<void()> work) {
    _pending.push_back({_world->GetTime().realtime + seconds, _order++, std::move(work)});
}

std::optional<AdError> SandboxAdNetwork::DrawFill() {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    // The draw is from 0 up to but not including 1, so a fill rate of 1 fills each load and 0
    // fills none.
    if (unit(_random) < _settings.fillRate)
        return std::nullopt;
    // Also protects the subtraction below: size() - 1 on an empty list would wrap to the largest
    // size_t.
    if (_settings.failureCodes.empty())
        return AdError{3, "No fill."};
    std::uniform_int_distribution<size_t> pick(0, _settings.failureCodes.size() - 1);
    return _settings.failureCodes[pick(_random)];
}

bool SandboxAdNetwork::Open(const std::string& title, std::function<void(bool earned)> closed) {
    // Nothing here resets _showing; the Ref is relied on to become empty once the closed spot is
    // destroyed.
    if (_showing)
        return false;
    _showing = SandboxAdCreative::Open(title, _settings.spotSeconds, std::move(closed));
    return true;
}

// Due decisions, in the order they were taken; each may schedule more.
void SandboxAdNetwork::Tick() {
    // Read once for the whole pass, so work scheduled meanwhile with a real delay waits for a
    // later Tick, while a delay of 0 can still run in this one. The 1e-9 absorbs rounding in the
    // stored due times.
    double now = _world->GetTime().realtime + 1e-9;
    for (;;) {
        // Earliest due time first; on a tie the lower order, so two loads started in one frame
        // with equal latency finish in the order they were started.
        auto due = std::min_element(_pending.begin(), _pending.end(), [](const Pending& a, const Pending& b) {
            return a.due != b.due ? a.due < b.due : a.order < b.order;
        });
        if (due == _pending.end() || due->due > now)
            return;
        // Moved out and erased before it runs, because work may call After, whose push_back can
        // reallocate _pending and leave due dangling.
        std::function<void()> work = std::move(due->work);
        _pending.erase(due);
        work();
    }
}

// Runs the callback on the network's thread and waits for it to finish.
void SandboxAdNetwork::Deliver(std::function<void()> callback) {
    std::unique_lock lock(_mutex);
    // One thread takes the queue in order, so this callback has run once _completed reaches its
    // ticket: the third delivery waits for 3. A callback must not call Deliver itself, as it would
    // wait for the thread it is running on.
    uint64_t ticket = ++_delivered;
    _queue.push_back(std::move(callback));
    _wake.notify_all();
    _ran.wait(lock, [&] { return _completed >= ticket || _stop; });
}

void SandboxAdNetwork::RunCallbacks() {
    std::unique_lock lock(_mutex);
    for (;;) {
        _wake.wait(lock, [&] { return _stop || !_queue.empty(); });
        if (_queue.empty() && _stop)
            return;
        std::function<void()> callback = std::move(_queue.front());
        _queue.pop_front();
        lock.unlock();
        try {
            callback();
        } catch (...) {
            // A failing handler must not take the network down.
        }
        lock.lock();
        // Counted even when the callback threw; otherwise Deliver would go on waiting and hold up
        // the frame.
        ++_completed;
        _ran.notify_all();
    }
}

} // namespace engine
