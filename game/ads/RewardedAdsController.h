#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
template <class T>
class TypeBuilder;
}

namespace game {

// The front door for a rewarded video: shows one when it is loaded, and
// otherwise tells the player none is available.
class RewardedAdsController : public engine::Behaviour {
public:
    static inline engine::Ref<RewardedAdsController> Instance;

    void Awake() override;

    void ShowRewardedAd();

    static void Reflect(engine::TypeBuilder<RewardedAdsController>& t);
};

} // namespace game
