#include "game/ads/AdmobManager.h"

#include "engine/core/Scene.h"

namespace game {

void AdmobManager::Reflect(engine::TypeBuilder<AdmobManager>& t) {
    t.Field("rewardedAdID", &AdmobManager::rewardedAdID)
        .Field("rewardedInterstitialID", &AdmobManager::rewardedInterstitialID)
        .Field("testDeviceIDs", &AdmobManager::testDeviceIDs)
        .Method("ShowRewardedAd", &AdmobManager::ShowRewardedAd)
        .Method("ShowInterstitial", &AdmobManager::ShowInterstitial);
}

// The advertising SDK is not started yet, so the service stays in its
// not-initialized state: no video is ready and show requests are dropped.
void AdmobManager::Awake() {
    engine::SceneManager::DontDestroyOnLoad(GetGameObject());
    Instance = this;
}

bool AdmobManager::IsRewardedAdReady() const {
    // The rewarded-video slot stays empty until the SDK has initialized.
    return false;
}

void AdmobManager::ShowRewardedAd() {
    if (!_isAdmobInitialized)
        return; // dropped silently before initialization
}

void AdmobManager::ShowInterstitial() {
    ++_interstitialRequests;
    if (!_isAdmobInitialized)
        return;
}

} // namespace game
