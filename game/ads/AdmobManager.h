#pragma once

#include "engine/core/Behaviour.h"
#include "engine/serialize/Reflect.h"

#include <string>
#include <vector>

namespace game {

// The game's ad service. Until the advertising SDK reports that it has
// initialized, no video is ready and show requests are dropped.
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

    static void Reflect(engine::TypeBuilder<AdmobManager>& t);

private:
    bool _isAdmobInitialized = false;
    int _interstitialRequests = 0;
};

} // namespace game
