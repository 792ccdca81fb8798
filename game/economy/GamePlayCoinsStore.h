#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <string>
#include <vector>

namespace engine {
template <class T>
class TypeBuilder;
}

namespace game {

// The coin store: rewarded videos for coins. One video gives 1000 coins;
// the three packs pay 3000, 5000 and 10000 coins on their 2nd, 3rd and 4th
// video, their progress saved. Rewards reach it only while it is open.
class GamePlayCoinsStore : public engine::Behaviour {
public:
    enum class StoreCategory { WatchVideoStore = 0 };

    engine::Ref<engine::Text> headingText;
    // Packs 1, 2 and 3, in that order.
    std::vector<engine::Ref<engine::Text>> videoCounterTexts;
    engine::Ref<engine::GameObject> watchVideosContainer;
    engine::Ref<engine::Image> watchVideoBtn;
    std::string selectedBtnSprite; // content path

    void OnEnable() override;
    void OnDisable() override;

    void ShowRewardedVideoAd(const std::string& type);
    void CategoryBtnClicked(const std::string& name);
    void Init();
    void GiveCoinsReward_1000();
    void GiveCoinsReward_3000();
    void GiveCoinsReward_5000();
    void GiveCoinsReward_10000();

    const std::string& StoreName() const { return _storeName; }

    static void Reflect(engine::TypeBuilder<GamePlayCoinsStore>& t);

private:
    void RefreshCounterTexts();
    void ApplyCategory();
    void SetCounterText(size_t pack, int counter, int videos);
    void AdvancePack(size_t pack, int (*counter)(), void (*setCounter)(int), int videos, int coins);

    std::string _storeName = "WatchVideoStore";
};

} // namespace game
