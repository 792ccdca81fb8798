/*
 * Turns a watched rewarded video into one event and one analytics report, chosen by comparing
 * AdType with a fixed set of strings. AdType has to be written before RewardedAdWatched runs, and
 * a string outside the set does nothing.
 */
#include "game/ads/Callbacks.h"

#include "engine/core/Scene.h"
#include "engine/serialize/Reflect.h"
#include "engine/services/Analytics.h"
#include "game/core/GamePrefs.h"

namespace game {
namespace {

// The placement is the wording of the report, not the AdType key: "1000Coins" is reported as "1000
// Coins" and "ShopVideo" as "Unlock Item".
void SendRewardReceived(const char* placement) {
    engine::Analytics::Ad(engine::AdAction::RewardReceived, engine::AdType::RewardedVideo, "Admob",
                          placement);
}

} // namespace

void Callbacks::Reflect(engine::TypeBuilder<Callbacks>&) {}

void Callbacks::Start() {
    engine::SceneManager::DontDestroyOnLoad(GetGameObject());
}

void Callbacks::RewardedAdWatched() {
    if (!AdType)
        return;
    const std::string& type = *AdType;
    if (type == "1000Coins") {
        OnRewardCoins_1000.Invoke();
        SendRewardReceived("1000 Coins");
    } else if (type == "3000Coins") {
        OnRewardCoins_3000.Invoke();
        SendRewardReceived("3000 Coins");
    } else if (type == "5000Coins") {
        OnRewardCoins_5000.Invoke();
        SendRewardReceived("5000 Coins");
    } else if (type == "10000Coins") {
        OnRewardCoins_10000.Invoke();
        SendRewardReceived("10000 Coins");
    } else if (type == "UnlockLevel") {
        // The stored count is passed on unchanged: in mode 1 with a count of 4, subscribers
        // receive 4, and raising it is not done here.
        switch (GamePrefs::CurrentMode()) {
        case 0:
            OnRewardLevel.Invoke(GamePrefs::Mode0UnlockLevel());
            break;
        case 1:
            OnRewardLevel.Invoke(GamePrefs::Mode1UnlockLevel());
            break;
        case 2:
            OnRewardLevel.Invoke(GamePrefs::Mode2UnlockLevel());
            break;
        default:
            break;
        }
        SendRewardReceived("Level Unlock");
    } else if (type == "UnlockMode") {
        OnRewardMode.Invoke();
        SendRewardReceived("Mode Unlock");
    } else if (type == "ShopVideo") {
        OnRewardItem.Invoke();
        SendRewardReceived("Unlock Item");
    }
}

} // namespace game
