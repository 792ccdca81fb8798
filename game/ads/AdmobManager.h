#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class AdNetwork;
class RewardedAd;
class RewardedInterstitialAd;
class World;
} // namespace engine

namespace engine {
template <class T>
class TypeBuilder;
}

namespace game {

// The game's ad service: starts the ad network, keeps one rewarded video and
// one rewarded interstitial loaded, shows them on request and hands every
// earned reward to the reward hub. Until the network reports that it has
// initialized, no video is ready and show requests are dropped. The
// network's callbacks arrive on its own thread; each is queued and handled
// on the main thread at the next frame.
class AdmobManager : public engine::Behaviour {
public:
    static inline engine::Ref<AdmobManager> Instance;

    std::string rewardedAdID;
    std::string rewardedInterstitialID;
    std::vector<std::string> testDeviceIDs;

    void Awake() override;

    bool IsRewardedAdReady() const;
    void ShowRewardedAd();
    // The end-of-level promotion.
    void ShowInterstitial();
    // Show requests received, shown or dropped (for diagnostics and tests).
    int InterstitialRequests() const { return _interstitialRequests; }
    bool IsInitialized() const { return _isAdmobInitialized; }

    static void Reflect(engine::TypeBuilder<AdmobManager>& t);

private:
    // Wraps a handler so that, called on any thread, it runs on the main
    // thread at the next frame, and only while this service lives.
    template <class... Args, class F>
    std::function<void(Args...)> OnMain(F handler);

    void HandleInitCompleted();
    void SetTestDevices();
    void LoadAds();
    void RequestRewarded();
    void LoadRewardedAdmob();
    void CreateRewardedInterstitial();
    void HandleRewardedInterstitialLoaded(std::shared_ptr<engine::RewardedInterstitialAd> ad);

    bool _isAdmobInitialized = false;
    int _interstitialRequests = 0;
    engine::World* _world = nullptr;
    engine::AdNetwork* _network = nullptr;
    std::shared_ptr<engine::RewardedAd> _rewardedAd;
    std::shared_ptr<engine::RewardedInterstitialAd> rewardedInterstitialAd;
};

} // namespace game
