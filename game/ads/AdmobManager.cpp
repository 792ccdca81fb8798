/*
 * Keeps rewarded ads loaded, shows one on request and passes the earned reward to Callbacks. Awake
 * starts the network, whose completion leads through HandleInitCompleted to LoadAds and the first
 * requests. The two kinds of ad differ in lifetime: one rewarded video object is reused for each
 * load, while a rewarded interstitial arrives as a new object that needs its handlers attached
 * again. Callbacks that use this object go through OnMain, so they don't touch its fields from the
 * network's thread.
 */
#include "game/ads/AdmobManager.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/serialize/Reflect.h"
#include "engine/services/AdNetwork.h"
#include "engine/services/Analytics.h"
#include "engine/services/Device.h"
#include "game/ads/CPHandler.h"
#include "game/ads/Callbacks.h"
#include "game/core/GamePrefs.h"
#include "game/frontend/SharedUI.h"

namespace game {
namespace {

void SendAd(engine::AdAction action, engine::AdType type, const char* placement) {
    engine::Analytics::Ad(action, type, "admob", placement);
}

} // namespace

void AdmobManager::Reflect(engine::TypeBuilder<AdmobManager>& t) {
    t.Field("rewardedAdID", &AdmobManager::rewardedAdID)
        .Field("rewardedInterstitialID", &AdmobManager::rewardedInterstitialID)
        .Field("testDeviceIDs", &AdmobManager::testDeviceIDs)
        .Method("ShowRewardedAd", &AdmobManager::ShowRewardedAd)
        .Method("ShowInterstitial", &AdmobManager::ShowInterstitial);
}

// The outer lambda may run on any thread, so it does no more than queue the inner one on the
// captured world, with the arguments copied because the caller's may be gone by then. The inner
// one runs on the main thread, and only there is self resolved; a null result drops the call.
template <class... Args, class F>
std::function<void(Args...)> AdmobManager::OnMain(F handler) {
    return [world = _world, self = engine::Ref<AdmobManager>(this), handler](Args... args) {
        world->Post([self, handler, args...] {
            if (AdmobManager* m = self.Get())
                handler(*m, args...);
        });
    };
}

void AdmobManager::Awake() {
    engine::SceneManager::DontDestroyOnLoad(GetGameObject());
    Instance = this;
    // The build's settings name the ad units and test devices.
    const engine::DeviceSettings& settings = engine::Device::Settings();
    // An empty setting leaves the value already in the field, which then acts as the fallback.
    if (std::string id = settings.AdUnitId("rewarded"); !id.empty())
        rewardedAdID = id;
    if (std::string id = settings.AdUnitId("rewardedInterstitial"); !id.empty())
        rewardedInterstitialID = id;
    if (!settings.testDevices.empty())
        testDeviceIDs = settings.testDevices;
    // OnMain captures _world, so it has to be set before the handler for Initialize is built.
    _world = &engine::World::Current();
    _network = &engine::AdNetwork::Current();
    _network->Initialize(OnMain<>([](AdmobManager& m) { m.HandleInitCompleted(); }));
}

// The order matters: test devices are registered before the first ad request goes out, and the
// flag is set before LoadAds because LoadRewardedAdmob returns at once while it is false.
void AdmobManager::HandleInitCompleted() {
    engine::Log::Info("Admob Initialize Successfully");
    SetTestDevices();
    _isAdmobInitialized = true;
    LoadAds();
}

void AdmobManager::SetTestDevices() {
    _network->SetRequestConfiguration({testDeviceIDs});
    engine::Log::Info("Admob SetTestDevices");
}

void AdmobManager::LoadAds() {
    RequestRewarded();
    CreateRewardedInterstitial();
}

// Builds the rewarded video object and hooks it up once; later loads reuse it with the same
// handlers. The load comes last, so the handlers are in place before a result can arrive.
void AdmobManager::RequestRewarded() {
    engine::Log::Info("Admob RequestRewarded");
    _rewardedAd = _network->CreateRewardedAd(rewardedAdID);
    engine::RewardedAd& ad = *_rewardedAd;
    ad.OnAdLoaded =
        OnMain<>([](AdmobManager&) { engine::Log::Info("Admob HandleRewardedAdLoaded event received"); });
    ad.OnAdFailedToLoad = OnMain<engine::AdError>([](AdmobManager&, engine::AdError error) {
        engine::Log::Info("Admob HandleRewardedAdFailedToLoad event received with message: {}",
                          error.message);
    });
    ad.OnAdOpening =
        OnMain<>([](AdmobManager&) { engine::Log::Info("Admob HandleRewardedAdOpening event received"); });
    ad.OnAdFailedToShow = OnMain<std::string>([](AdmobManager&, std::string message) {
        engine::Log::Info("Admob HandleRewardedAdFailedToShow event received with message: {}", message);
    });
    // The reward hangs on this event and not on OnAdClosed, which only asks for the next video.
    ad.OnUserEarnedReward = OnMain<engine::AdReward>([](AdmobManager&, engine::AdReward reward) {
        Callbacks::RewardedAdWatched();
        engine::Log::Info("Admob HandleRewardedAdRewarded event received for {} {}", reward.amount,
                          reward.type);
    });
    ad.OnAdClosed = OnMain<>([](AdmobManager& m) {
        engine::Log::Info("Admob HandleRewardedAdClosed event received");
        m.LoadRewardedAdmob();
    });
    ad.OnPaidEvent = [](const engine::AdValue&) {};
    LoadRewardedAdmob();
}

// Does nothing before initialization or while a video is still loaded, so repeated calls don't
// replace a video that is ready.
void AdmobManager::LoadRewardedAdmob() {
    if (!_isAdmobInitialized || (_rewardedAd && _rewardedAd->IsLoaded()))
        return;
    engine::Log::Info("Admob LoadRewarded");
    _rewardedAd->LoadAd(engine::AdRequest{});
}

void AdmobManager::CreateRewardedInterstitial() {
    engine::Log::Info("Admob Request RewardedInterstitial");
    _network->LoadRewardedInterstitial(
        rewardedInterstitialID, engine::AdRequest{},
        OnMain<std::shared_ptr<engine::RewardedInterstitialAd>, std::optional<engine::AdError>>(
            [](AdmobManager& m, std::shared_ptr<engine::RewardedInterstitialAd> ad,
               std::optional<engine::AdError> error) {
                if (!error && ad) // a failed load keeps the previous ad
                    m.HandleRewardedInterstitialLoaded(std::move(ad));
            }));
}

// Takes over the new ad; assigning the pointer also gives up this class's hold on the previous
// one.
void AdmobManager::HandleRewardedInterstitialLoaded(std::shared_ptr<engine::RewardedInterstitialAd> ad) {
    rewardedInterstitialAd = std::move(ad);
    engine::RewardedInterstitialAd& a = *rewardedInterstitialAd;
    a.OnAdFailedToPresent = OnMain<std::string>([](AdmobManager&, std::string) {
        engine::Log::Info("Rewarded interstitial ad has failed to present.");
    });
    a.OnAdDidPresent =
        OnMain<>([](AdmobManager&) { engine::Log::Info("Rewarded interstitial ad has presented."); });
    a.OnAdDidDismiss = OnMain<>([](AdmobManager& m) {
        engine::Log::Info("Rewarded interstitial ad has dismissed presentation.");
        m.CreateRewardedInterstitial();
    });
    a.OnPaidEvent = OnMain<engine::AdValue>([](AdmobManager&, engine::AdValue) {
        engine::Log::Info("Rewarded interstitial ad has received a paid event.");
    });
}

// Looks at the rewarded video only. When this is false, ShowRewardedAd may still have a rewarded
// interstitial to fall back on.
bool AdmobManager::IsRewardedAdReady() const {
    return _isAdmobInitialized && _rewardedAd && _rewardedAd->IsLoaded();
}

// The two kinds pay out by different routes: the video through OnUserEarnedReward, set in
// RequestRewarded, and the interstitial through the handler passed to its Show.
void AdmobManager::ShowRewardedAd() {
    if (!_isAdmobInitialized)
        return; // dropped silently before initialization
    bool loaded = _rewardedAd && _rewardedAd->IsLoaded();
    engine::Log::Info("Admob ShowRewardedAd:{}", loaded ? "True" : "False");
    if (loaded) {
        SendAd(engine::AdAction::Show, engine::AdType::RewardedVideo, "Rewarded_Simple");
        _rewardedAd->Show();
        // If the video still counts as loaded at this point, the call returns at once and
        // OnAdClosed makes the request later.
        LoadRewardedAdmob();
        return;
    }
    if (rewardedInterstitialAd) {
        SendAd(engine::AdAction::Show, engine::AdType::RewardedVideo, "Rewarded_Interstitial");
        rewardedInterstitialAd->Show(OnMain<engine::AdReward>(
            [](AdmobManager&, engine::AdReward) { Callbacks::RewardedAdWatched(); }));
        CreateRewardedInterstitial();
        return;
    }
    SendAd(engine::AdAction::FailedShow, engine::AdType::RewardedVideo, "Rewarded_Failed");
    // A failed load starts no retry by itself, so both kinds are requested again here.
    LoadRewardedAdmob();
    CreateRewardedInterstitial();
    if (SharedUI* ui = SharedUI::Instance)
        ui->SubMenu(GamePrefs::NoVideo);
}

// Requests are counted before the initialization check, so dropped ones are included. This class
// loads no plain interstitial: CPHandler's panel is shown in its place, and the request is
// reported as a failed show.
void AdmobManager::ShowInterstitial() {
    ++_interstitialRequests;
    if (!_isAdmobInitialized)
        return;
    engine::Log::Info("Admob Show Interstitial:False");
    if (CPHandler* promotion = CPHandler::Instance)
        promotion->ShowInterstitialCP();
    SendAd(engine::AdAction::FailedShow, engine::AdType::Interstitial, "Interstitial_Failed");
}

} // namespace game
