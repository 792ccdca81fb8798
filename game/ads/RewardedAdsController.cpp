/*
 * Relays requests to AdmobManager, so callers need neither that manager nor its readiness check.
 */
#include "game/ads/RewardedAdsController.h"

#include "engine/core/Scene.h"
#include "engine/serialize/Reflect.h"
#include "engine/ui/Toast.h"
#include "game/ads/AdmobManager.h"

namespace game {

void RewardedAdsController::Reflect(engine::TypeBuilder<RewardedAdsController>& t) {
    t.Method("ShowRewardedAd", &RewardedAdsController::ShowRewardedAd);
}

void RewardedAdsController::Awake() {
    engine::SceneManager::DontDestroyOnLoad(GetGameObject());
    // The first instance keeps the slot, so a later copy does not replace it.
    if (!Instance)
        Instance = this;
}

void RewardedAdsController::ShowRewardedAd() {
    // A missing manager is treated like a video that is not ready.
    AdmobManager* ads = AdmobManager::Instance;
    if (ads && ads->IsRewardedAdReady())
        ads->ShowRewardedAd();
    else
        engine::Toast::Show("Rewarded Video Is Not Available");
}

} // namespace game
