/*
 * Checks how a finished rewarded video becomes an in-game reward event and an analytics report.
 * Most tests set the static Callbacks::AdType, call Callbacks::RewardedAdWatched(), then compare
 * two results: the calls a recorder component received and the placements held by an in-memory
 * analytics sink. The two are checked separately because an ad can be reported without any event
 * being raised. The last test goes through the ad components instead and expects a refused video
 * to grant and report nothing.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/services/Analytics.h"
#include "engine/services/MemoryAnalyticsSink.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Toast.h"
#include "game/GameTypes.h"
#include "game/ads/AdmobManager.h"
#include "game/ads/Callbacks.h"
#include "game/ads/RewardedAdsController.h"
#include "game/core/GamePrefs.h"

#include <gtest/gtest.h>

using namespace game;

namespace {

// Records the rewards it is given while it is enabled, as the stores and the
// level-selection screen subscribe.
struct RewardRecorder : engine::Behaviour {
    std::vector<std::string> got;
    void OnEnable() override {
        Callbacks::OnRewardCoins_1000.Add(this, &RewardRecorder::Coins1000);
        Callbacks::OnRewardCoins_3000.Add(this, &RewardRecorder::Coins3000);
        Callbacks::OnRewardCoins_5000.Add(this, &RewardRecorder::Coins5000);
        Callbacks::OnRewardCoins_10000.Add(this, &RewardRecorder::Coins10000);
        Callbacks::OnRewardLevel.Add(this, &RewardRecorder::Level);
        Callbacks::OnRewardMode.Add(this, &RewardRecorder::Mode);
        Callbacks::OnRewardItem.Add(this, &RewardRecorder::Item);
    }
    // Mirrors OnEnable pair by pair. Remove needs the same target and method that Add was given,
    // so a reward added above but left out here would stay subscribed while the object is
    // inactive.
    void OnDisable() override {
        Callbacks::OnRewardCoins_1000.Remove(this, &RewardRecorder::Coins1000);
        Callbacks::OnRewardCoins_3000.Remove(this, &RewardRecorder::Coins3000);
        Callbacks::OnRewardCoins_5000.Remove(this, &RewardRecorder::Coins5000);
        Callbacks::OnRewardCoins_10000.Remove(this, &RewardRecorder::Coins10000);
        Callbacks::OnRewardLevel.Remove(this, &RewardRecorder::Level);
        Callbacks::OnRewardMode.Remove(this, &RewardRecorder::Mode);
        Callbacks::OnRewardItem.Remove(this, &RewardRecorder::Item);
    }
    void Coins1000() { got.push_back("1000"); }
    void Coins3000() { got.push_back("3000"); }
    void Coins5000() { got.push_back("5000"); }
    void Coins10000() { got.push_back("10000"); }
    // Keeps the argument in the text, so one string shows both which event came and its value:
    // Level(7) records "level 7".
    void Level(int unlocked) { got.push_back("level " + std::to_string(unlocked)); }
    void Mode() { got.push_back("mode"); }
    void Item() { got.push_back("item"); }
};

class RewardDispatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Prefs::UseMemory();
        RegisterGameTypes();
        world.SetBuildOrder({"A", "B"});
        // The tests raise rewards without stepping the world first, so they rely on the recorder
        // being subscribed by the time AddComponent returns.
        recorder = engine::GameObject::Create("Store")->AddComponent<RewardRecorder>();
        engine::Analytics::AddSink(analytics);
    }
    // The placements of the reward-received events sent so far.
    std::vector<std::string> Rewards() const {
        std::vector<std::string> out;
        for (const auto& e : analytics->Events()) {
            // Events of another kind are not filtered out but fail the test. These are EXPECTs
            // because gtest's fatal ASSERTs cannot be used in a function that returns a value.
            EXPECT_EQ(e.kind, engine::AnalyticsEventKind::Ad);
            EXPECT_EQ(e.adAction, engine::AdAction::RewardReceived);
            EXPECT_EQ(e.adType, engine::AdType::RewardedVideo);
            EXPECT_EQ(e.adSdkName, "Admob");
            out.push_back(e.adPlacement);
        }
        return out;
    }
    // AdType is static and outlives the fixture; without the reset, the next test would start with
    // this one's reward type.
    void TearDown() override { Callbacks::AdType.reset(); }

    engine::World world;
    std::shared_ptr<engine::MemoryAnalyticsSink> analytics = std::make_shared<engine::MemoryAnalyticsSink>();
    // Not owned here: it belongs to the "Store" object. Tests may deactivate that object, but the
    // pointer is good only while the object exists.
    RewardRecorder* recorder = nullptr;
};

TEST_F(RewardDispatchTest, EachRewardTypeRaisesItsEventAndReportsItsPlacement) {
    struct Case {
        const char* adType;
        int mode;
        const char* got; // null: no event
        const char* placement;
    };
    // Two different numbers, so the recorded text shows which chapter's value was used: mode 0
    // must give "level 4" and mode 1 "level 7".
    GamePrefs::SetMode0UnlockLevel(4);
    GamePrefs::SetMode1UnlockLevel(7);
    const Case cases[] = {
        {"1000Coins", 0, "1000", "1000 Coins"},
        {"3000Coins", 0, "3000", "3000 Coins"},
        {"5000Coins", 0, "5000", "5000 Coins"},
        {"10000Coins", 0, "10000", "10000 Coins"},
        {"UnlockLevel", 0, "level 4", "Level Unlock"},
        {"UnlockLevel", 1, "level 7", "Level Unlock"},
        {"UnlockLevel", 2, "level 1", "Level Unlock"},
        {"UnlockLevel", 5, nullptr, "Level Unlock"}, // no such chapter: no event, still reported
        {"UnlockMode", 0, "mode", "Mode Unlock"},
        {"ShopVideo", 0, "item", "Unlock Item"},
        {"3000coins", 0, nullptr, nullptr}, // letter case matters
        {"unlocklevel", 0, nullptr, nullptr},
        {"", 0, nullptr, nullptr},
        {"Coins", 0, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.adType);
        // Both records are emptied for each row, since the comparisons below are against whole
        // lists and would also see what earlier rows left.
        recorder->got.clear();
        GamePrefs::SetCurrentMode(c.mode);
        Callbacks::AdType = c.adType;
        analytics->Clear();
        Callbacks::RewardedAdWatched();
        // A null must be tested before a string is built from it; it stands for an empty list, so
        // an unexpected event fails as surely as a missing one.
        EXPECT_EQ(recorder->got, c.got ? std::vector<std::string>{c.got} : std::vector<std::string>{});
        EXPECT_EQ(Rewards(),
                  c.placement ? std::vector<std::string>{c.placement} : std::vector<std::string>{});
    }
    // The hub writes nothing itself.
    EXPECT_EQ(GamePrefs::Mode0UnlockLevel(), 4);
    // The balance is never set here, so 1000 is the starting amount. It is unchanged although the
    // rows above raised all four coin events.
    EXPECT_EQ(GamePrefs::Coins(), 1000);
}

TEST_F(RewardDispatchTest, NoTypeYetIsIgnoredAndTheLastTypeIsGrantedAgain) {
    Callbacks::AdType.reset();
    Callbacks::RewardedAdWatched();
    EXPECT_TRUE(recorder->got.empty());
    EXPECT_TRUE(Rewards().empty());

    Callbacks::AdType = "5000Coins";
    Callbacks::RewardedAdWatched();
    // AdType is read but not used up, so a second call with no new type grants and reports 5000
    // once more.
    Callbacks::RewardedAdWatched();
    EXPECT_EQ(recorder->got, (std::vector<std::string>{"5000", "5000"}));
    EXPECT_EQ(Rewards(), (std::vector<std::string>{"5000 Coins", "5000 Coins"}));
    EXPECT_EQ(Callbacks::AdType, "5000Coins");
}

TEST_F(RewardDispatchTest, OnlyScreensOpenWhenTheVideoEndsAreRewardedInSubscriptionOrder) {
    auto* second = engine::GameObject::Create("Second")->AddComponent<RewardRecorder>();
    std::vector<std::string> order;
    // Unlike the recorder, a probe does not subscribe itself, which leaves the order of
    // subscription to the test.
    struct Probe : engine::Behaviour {
        std::vector<std::string>* order = nullptr;
        std::string name;
        void Got() { order->push_back(name); }
        void Other() { order->push_back("other"); }
    };
    auto* a = engine::GameObject::Create("A")->AddComponent<Probe>();
    auto* b = engine::GameObject::Create("B")->AddComponent<Probe>();
    a->order = b->order = &order;
    a->name = "a";
    b->name = "b";
    // b is subscribed first although a was created first, so the result "b", "a" can come only
    // from subscription order.
    Callbacks::OnRewardMode.Add(b, &Probe::Got);
    Callbacks::OnRewardMode.Add(a, &Probe::Got);
    Callbacks::AdType = "UnlockMode";
    Callbacks::RewardedAdWatched();
    EXPECT_EQ(order, (std::vector<std::string>{"b", "a"}));

    // Removing names the same target and method; removing what is not there does nothing.
    Callbacks::OnRewardMode.Remove(b, &Probe::Got);
    Callbacks::OnRewardMode.Remove(b, &Probe::Got);
    Callbacks::OnRewardMode.Remove(a, &Probe::Other);
    order.clear();
    Callbacks::RewardedAdWatched();
    EXPECT_EQ(order, std::vector<std::string>{"a"});
    // The probes write through a pointer to a local list while the event is static, so the last
    // one is unsubscribed before that list goes away.
    Callbacks::OnRewardMode.Remove(a, &Probe::Got);

    // A closed screen gets nothing; a destroyed one is skipped.
    EXPECT_EQ(recorder->got, (std::vector<std::string>{"mode", "mode"}));
    recorder->got.clear();
    recorder->GetGameObject()->SetActive(false);
    engine::Destroy(second->GetGameObject());
    Callbacks::AdType = "1000Coins";
    Callbacks::RewardedAdWatched();
    EXPECT_TRUE(recorder->got.empty());
    // The reward is raised both before and after this step, so the destroyed screen has to be
    // skipped at either moment.
    world.Step(1.0 / 60);
    Callbacks::RewardedAdWatched();
    recorder->GetGameObject()->SetActive(true);
    Callbacks::RewardedAdWatched();
    // Three rewards were raised, but the recorder was active only for the third, hence a single
    // entry.
    EXPECT_EQ(recorder->got, std::vector<std::string>{"1000"});
}

TEST_F(RewardDispatchTest, BeforeTheAdSdkHasStartedTheFrontDoorShowsTheToast) {
    world.BeginBatch();
    engine::GameObject* ads = engine::GameObject::Create("Ads");
    auto* admob = ads->AddComponent<AdmobManager>();
    auto* front = ads->AddComponent<RewardedAdsController>();
    ads->AddComponent<Callbacks>();
    world.EndBatch();
    EXPECT_EQ(AdmobManager::Instance.Get(), admob);
    EXPECT_EQ(RewardedAdsController::Instance.Get(), front);
    EXPECT_FALSE(admob->IsRewardedAdReady());

    Callbacks::AdType = "UnlockLevel";
    front->ShowRewardedAd();
    EXPECT_EQ(engine::Toast::Current(), "Rewarded Video Is Not Available");
    // Asking the ad manager directly, past the front door, must be just as harmless while no ad is
    // ready.
    admob->ShowRewardedAd();
    admob->ShowInterstitial();
    EXPECT_TRUE(recorder->got.empty());
    EXPECT_TRUE(analytics->Events().empty()); // no video requested, nothing reported
    // A refused request leaves the chosen reward type as it was.
    EXPECT_EQ(Callbacks::AdType, "UnlockLevel");

    // A later front door does not replace the first; all three survive scene loads.
    auto* later = engine::GameObject::Create("Later")->AddComponent<RewardedAdsController>();
    EXPECT_EQ(RewardedAdsController::Instance.Get(), front);
    world.LoadScene("B");
    // The scene change is given a step before the checks. The instances must still be the same
    // objects, not new ones of the same type.
    world.Step(1.0 / 60);
    EXPECT_EQ(AdmobManager::Instance.Get(), admob);
    EXPECT_EQ(RewardedAdsController::Instance.Get(), front);
    EXPECT_NE(ads->GetComponent<Callbacks>(), nullptr);
    (void)later;
}

} // namespace
