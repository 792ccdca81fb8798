#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// An ad request. The game asks for ads without targeting or extras.
struct AdRequest {};

struct AdError {
    int code = 0;
    std::string message;
};

struct AdReward {
    std::string type;
    double amount = 0.0;
};

// What an impression earned, in millionths of the currency.
struct AdValue {
    long long valueMicros = 0;
    std::string currencyCode;
};

struct RequestConfiguration {
    std::vector<std::string> testDeviceIds;
};

// A rewarded video, created once for an ad unit and loaded again in place.
// Its events are raised on the network's own thread, as real ad networks
// do: a handler that touches game state must hand over to the main thread.
// Set the handlers before the first load.
class RewardedAd {
public:
    virtual ~RewardedAd() = default;

    virtual void LoadAd(const AdRequest& request) = 0;
    virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;

    std::function<void()> OnAdLoaded;
    std::function<void(const AdError&)> OnAdFailedToLoad;
    std::function<void()> OnAdOpening;
    std::function<void(const std::string& message)> OnAdFailedToShow;
    std::function<void(const AdReward&)> OnUserEarnedReward;
    std::function<void()> OnAdClosed;
    std::function<void(const AdValue&)> OnPaidEvent;
};

// A rewarded interstitial, one per successful load. Events as above.
class RewardedInterstitialAd {
public:
    virtual ~RewardedInterstitialAd() = default;

    virtual void Show(std::function<void(const AdReward&)> onUserEarnedReward) = 0;

    std::function<void(const std::string& message)> OnAdFailedToPresent;
    std::function<void()> OnAdDidPresent;
    std::function<void()> OnAdDidDismiss;
    std::function<void(const AdValue&)> OnPaidEvent;
};

// The advertising network, as far as the game uses it. Called on the main
// thread; every callback arrives on the network's thread.
class AdNetwork {
public:
    using RewardedInterstitialLoaded =
        std::function<void(std::shared_ptr<RewardedInterstitialAd> ad, std::optional<AdError> error)>;

    virtual ~AdNetwork() = default;

    virtual void Initialize(std::function<void()> onComplete) = 0;
    virtual void SetRequestConfiguration(const RequestConfiguration& configuration) = 0;
    virtual std::shared_ptr<RewardedAd> CreateRewardedAd(const std::string& adUnitId) = 0;
    virtual void LoadRewardedInterstitial(const std::string& adUnitId, const AdRequest& request,
                                          RewardedInterstitialLoaded onLoaded) = 0;

    // The current world's network: the one installed, else its sandbox network.
    static AdNetwork& Current();
    // Installs a network for the current world (null goes back to the sandbox).
    static void Install(std::shared_ptr<AdNetwork> network);
};

} // namespace engine
