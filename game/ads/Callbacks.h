#pragma once

#include "engine/core/Behaviour.h"
#include "game/ads/RewardEvent.h"

#include <optional>
#include <string>

namespace engine {
template <class T>
class TypeBuilder;
}

namespace game {

// The reward hub: the screen asking for a video writes the reward kind into
// AdType; when a video is watched, RewardedAdWatched raises that kind's event
// for whichever screens are subscribed, then reports the reward.
class Callbacks : public engine::Behaviour {
public:
    // "1000Coins", "3000Coins", "5000Coins", "10000Coins", "UnlockLevel",
    // "UnlockMode" or "ShopVideo"; none until a screen writes it.
    static inline std::optional<std::string> AdType;

    static inline RewardEvent<> OnRewardCoins_1000;
    static inline RewardEvent<> OnRewardCoins_3000;
    static inline RewardEvent<> OnRewardCoins_5000;
    static inline RewardEvent<> OnRewardCoins_10000;
    // The argument is the current chapter's unlocked-level count.
    static inline RewardEvent<int> OnRewardLevel;
    static inline RewardEvent<> OnRewardMode;
    static inline RewardEvent<> OnRewardItem;

    void Start() override;

    static void RewardedAdWatched();

    static void Reflect(engine::TypeBuilder<Callbacks>& t);
};

} // namespace game
