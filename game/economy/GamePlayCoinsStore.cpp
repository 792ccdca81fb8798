/*
 * Pays coins for rewarded videos and shows the progress of three video packs. ShowRewardedVideoAd
 * records the kind of reward and asks for an ad; the reward comes back through one of four
 * Callbacks events, to which the store listens only while enabled. The 1000-coin event pays at
 * once, while the other three go through AdvancePack, which counts videos in GamePrefs and pays on
 * the last one.
 */
#include "game/economy/GamePlayCoinsStore.h"

#include "engine/core/GameObject.h"
#include "engine/serialize/Reflect.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ads/AdmobManager.h"
#include "game/ads/Callbacks.h"
#include "game/core/GamePrefs.h"
#include "game/economy/CurrencyCounter.h"

namespace game {
namespace {

// Goes through the coin bar when there is one, so that its number counts up to the new balance;
// otherwise the sum is written straight to the saved balance.
void Credit(int coins) {
    if (CurrencyCounter* counter = CurrencyCounter::Instance)
        counter->UpdateCurrency(coins);
    else
        GamePrefs::SetCoins(GamePrefs::Coins() + coins);
}

} // namespace

void GamePlayCoinsStore::Reflect(engine::TypeBuilder<GamePlayCoinsStore>& t) {
    t.Field("_storeName", &GamePlayCoinsStore::_storeName)
        .Field("headingText", &GamePlayCoinsStore::headingText)
        .Field("videoCounterTexts", &GamePlayCoinsStore::videoCounterTexts)
        .Field("watchVideosContainer", &GamePlayCoinsStore::watchVideosContainer)
        .Field("watchVideoBtn", &GamePlayCoinsStore::watchVideoBtn)
        .Field("selectedBtnSprite", &GamePlayCoinsStore::selectedBtnSprite)
        .Method("ShowRewardedVideoAd", &GamePlayCoinsStore::ShowRewardedVideoAd)
        .Method("CategoryBtnClicked", &GamePlayCoinsStore::CategoryBtnClicked)
        .Method("Init", &GamePlayCoinsStore::Init);
}

// Each Add here needs its matching Remove in OnDisable, or reopening the store could pay a reward
// twice. Init then brings the texts up to date with the saved counters.
void GamePlayCoinsStore::OnEnable() {
    Callbacks::OnRewardCoins_1000.Add(this, &GamePlayCoinsStore::GiveCoinsReward_1000);
    Callbacks::OnRewardCoins_3000.Add(this, &GamePlayCoinsStore::GiveCoinsReward_3000);
    Callbacks::OnRewardCoins_5000.Add(this, &GamePlayCoinsStore::GiveCoinsReward_5000);
    Callbacks::OnRewardCoins_10000.Add(this, &GamePlayCoinsStore::GiveCoinsReward_10000);
    Init();
}

void GamePlayCoinsStore::OnDisable() {
    Callbacks::OnRewardCoins_1000.Remove(this, &GamePlayCoinsStore::GiveCoinsReward_1000);
    Callbacks::OnRewardCoins_3000.Remove(this, &GamePlayCoinsStore::GiveCoinsReward_3000);
    Callbacks::OnRewardCoins_5000.Remove(this, &GamePlayCoinsStore::GiveCoinsReward_5000);
    Callbacks::OnRewardCoins_10000.Remove(this, &GamePlayCoinsStore::GiveCoinsReward_10000);
}

void GamePlayCoinsStore::Init() {
    RefreshCounterTexts();
    ApplyCategory();
}

// Writes progress as "1/3". A pack without a text, or with an empty reference, is skipped, so the
// panel may show fewer packs than exist.
void GamePlayCoinsStore::SetCounterText(size_t pack, int counter, int videos) {
    if (pack < videoCounterTexts.size())
        if (engine::Text* text = videoCounterTexts[pack].Get())
            text->SetText(std::to_string(counter) + "/" + std::to_string(videos));
}

// The totals 2, 3 and 4 must match those the GiveCoinsReward methods pass to AdvancePack, or the
// text would change its total after a video.
void GamePlayCoinsStore::RefreshCounterTexts() {
    SetCounterText(0, GamePrefs::VideoPack1CounterGpStore(), 2);
    SetCounterText(1, GamePrefs::VideoPack2CounterGpStore(), 3);
    SetCounterText(2, GamePrefs::VideoPack3CounterGpStore(), 4);
}

// Any other store name leaves the panel as it is.
void GamePlayCoinsStore::ApplyCategory() {
    if (_storeName != "WatchVideoStore")
        return;
    if (engine::Text* heading = headingText.Get())
        heading->SetText("Watch Videos Bundles");
    if (engine::GameObject* container = watchVideosContainer.Get())
        container->SetActive(true);
    if (engine::Image* tab = watchVideoBtn.Get())
        tab->SetSprite(selectedBtnSprite);
}

void GamePlayCoinsStore::CategoryBtnClicked(const std::string& name) {
    _storeName = name;
    ApplyCategory();
}

void GamePlayCoinsStore::ShowRewardedVideoAd(const std::string& type) {
    // Set before the ad is requested, so the type is already in place when the ad runs.
    Callbacks::AdType = type;
    if (AdmobManager* ads = AdmobManager::Instance)
        ads->ShowRewardedAd();
}

void GamePlayCoinsStore::GiveCoinsReward_1000() {
    Credit(1000);
}

// One more video towards a pack; the last one pays and starts the pack over.
void GamePlayCoinsStore::AdvancePack(size_t pack, int (*counter)(), void (*setCounter)(int), int videos,
                                     int coins) {
    // For pack index 1 (3 videos, 5000 coins) the saved counter goes 0 to 1, then 1 to 2; the
    // third video finds 2 >= 3 - 1, pays 5000 and sets it back to 0, so the text reads 1/3, 2/3,
    // 0/3.
    int watched = counter();
    if (watched >= videos - 1) { // a damaged counter past the end pays too
        Credit(coins);
        setCounter(0);
    } else {
        setCounter(watched + 1);
    }
    // Reads the counter again, so the text shows the saved value in both branches.
    SetCounterText(pack, counter(), videos);
}

void GamePlayCoinsStore::GiveCoinsReward_3000() {
    AdvancePack(0, &GamePrefs::VideoPack1CounterGpStore, &GamePrefs::SetVideoPack1CounterGpStore, 2, 3000);
}

void GamePlayCoinsStore::GiveCoinsReward_5000() {
    AdvancePack(1, &GamePrefs::VideoPack2CounterGpStore, &GamePrefs::SetVideoPack2CounterGpStore, 3, 5000);
}

void GamePlayCoinsStore::GiveCoinsReward_10000() {
    AdvancePack(2, &GamePrefs::VideoPack3CounterGpStore, &GamePrefs::SetVideoPack3CounterGpStore, 4, 10000);
}

} // namespace game
