/*
 * Runs the ad service against a sandbox ad network with known delays and checks rewards,
 * fallbacks, log order and reported events. Time moves only when a test steps frames, so start-up,
 * loads and spots end at frames that can be counted. The network reports on its own thread and the
 * service hears it one frame later, which is why many checks follow one extra frame. A reward
 * travels from the closed spot through the service to the static callback that the subscriber
 * listens to.
 */
#include "game/ads/AdmobManager.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/services/Analytics.h"
#include "engine/services/MemoryAnalyticsSink.h"
#include "engine/services/SandboxAdCreative.h"
#include "engine/services/SandboxAdNetwork.h"
#include "engine/ui/Button.h"
#include "game/ads/CPHandler.h"
#include "game/ads/CP_Interstitial.h"
#include "game/ads/Callbacks.h"
#include "game/frontend/MenuFixture.h"

#include <algorithm>
#include <thread>

using namespace game;

namespace {

// Eight frames make one second. Start-up takes 8 frames plus 1 to hear of it, and a load 4 plus 1,
// so 14 frames bring a test to loaded ads: 8 + 1 + 4 + 1.
constexpr double kDt = 0.125; // exact in binary, so every due time lands on a frame

// Subscribes to the 1000-coin reward and notes where and when it ran.
struct CoinsSubscriber : engine::Behaviour {
    // Counts grants, so that a reward given twice shows up as well as one never given.
    int rewards = 0;
    // The callback's thread, compared with the test's own: the network reports from another
    // thread, but the reward must arrive on the main one.
    std::thread::id thread;
    void OnEnable() override { Callbacks::OnRewardCoins_1000.Add(this, &CoinsSubscriber::Give); }
    void OnDisable() override { Callbacks::OnRewardCoins_1000.Remove(this, &CoinsSubscriber::Give); }
    void Give() {
        ++rewards;
        thread = std::this_thread::get_id();
        // A marker in the captured log, so the reward's place among the service's own lines can be
        // checked.
        engine::Log::Info("reward granted");
    }
};

// The ad service on the sandbox network: start-up after 1 s, loads after 0.5 s.
class AdmobManagerTest : public MenuFixture {
protected:
    // The sandbox is set before the service is created, so that start-up already runs with these
    // delays. AdType stands for the purchase the player asked for and leads a finished video to
    // the 1000-coin callback.
    void SetUp() override {
        MenuFixture::SetUp();
        engine::Analytics::AddSink(analytics);
        Sandbox(1.0);
        world.BeginBatch();
        engine::GameObject* o = engine::GameObject::Create("AdsManager");
        ads = o->AddComponent<AdmobManager>();
        o->AddComponent<Callbacks>();
        subscriber = engine::GameObject::Create("Store")->AddComponent<CoinsSubscriber>();
        world.EndBatch();
        Callbacks::AdType = "1000Coins";
    }
    // AdType is static and would otherwise carry over into the next test.
    void TearDown() override { Callbacks::AdType.reset(); }

    // A fill rate of 1 lets loads succeed and 0 makes them fail with "No fill". Called in mid-test
    // it changes what comes later, while an ad already loaded stays ready.
    void Sandbox(double fillRate) {
        engine::SandboxAdSettings s;
        s.initDelaySeconds = 1.0;
        s.loadLatencySeconds = 0.5;
        s.fillRate = fillRate;
        s.spotSeconds = 5.0;
        world.Service<engine::SandboxAdNetwork>().SetSettings(s);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            world.Step(kDt);
    }
    // Null while no spot is on the screen.
    engine::SandboxAdCreative* Spot() { return world.Service<engine::SandboxAdNetwork>().Showing(); }
    // The search returns the first button it finds, so its name is checked before the click. A
    // failed ASSERT here leaves only this helper, not the test that called it.
    void CloseSpot() {
        ASSERT_TRUE(Spot());
        auto* close = Spot()->GetGameObject()->GetComponentInChildren<engine::Button>();
        ASSERT_TRUE(close);
        EXPECT_EQ(close->GetGameObject()->GetName(), engine::SandboxAdCreative::CloseButtonName);
        close->Click();
    }
    // Placements in the order reported, failed shows included. The filter on the network's name
    // keeps out events of other ad sources, such as the promotion panel.
    std::vector<std::string> Placements() const {
        std::vector<std::string> out;
        for (auto& e : analytics->Events())
            if (e.kind == engine::AnalyticsEventKind::Ad && e.adSdkName == "admob")
                out.push_back(e.adPlacement);
        return out;
    }
    // The index of the first captured line containing text, or -1.
    int LineOf(std::string_view text) const {
        // The first match wins, so a test that compares the order of later lines clears the log
        // beforehand.
        auto lines = log.Lines();
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].text.find(text) != std::string::npos)
                return int(i);
        return -1;
    }

    engine::LogCapture log;
    std::shared_ptr<engine::MemoryAnalyticsSink> analytics = std::make_shared<engine::MemoryAnalyticsSink>();
    AdmobManager* ads = nullptr;
    CoinsSubscriber* subscriber = nullptr;
};

} // namespace

// Walks the timeline frame by frame: 7 frames end at 0.875 s, the 8th reaches the 1 s start-up,
// the 9th delivers it at 1.125 s, and 4 more reach the load's end at 1.625 s.
TEST_F(AdmobManagerTest, ShowBeforeStartUpDoesNothingThenTheVideoIsLoadedAtOnceAndShown) {
    Frames(7); // 0.875 s: the network has not reported yet
    ads->ShowRewardedAd();
    ads->ShowInterstitial();
    EXPECT_FALSE(ads->IsRewardedAdReady());
    EXPECT_FALSE(Spot());
    EXPECT_TRUE(analytics->Events().empty());
    EXPECT_EQ(LineOf("Admob ShowRewardedAd"), -1);

    Frames(1); // 1.0 s: the network reports on its thread...
    EXPECT_FALSE(ads->IsInitialized());
    Frames(1); // ...and the service hears it at the next frame
    EXPECT_TRUE(ads->IsInitialized());
    EXPECT_LT(LineOf("Admob Initialize Successfully"), LineOf("Admob SetTestDevices"));
    EXPECT_LT(LineOf("Admob SetTestDevices"), LineOf("Admob RequestRewarded"));
    EXPECT_LT(LineOf("Admob RequestRewarded"), LineOf("Admob LoadRewarded"));
    EXPECT_LT(LineOf("Admob LoadRewarded"), LineOf("Admob Request RewardedInterstitial"));
    EXPECT_FALSE(ads->IsRewardedAdReady());

    Frames(4); // loaded at 1.625 s
    EXPECT_TRUE(ads->IsRewardedAdReady());
    Frames(1);
    EXPECT_TRUE(log.Contains("Admob HandleRewardedAdLoaded event received"));
    ads->ShowRewardedAd();
    EXPECT_TRUE(log.Contains("Admob ShowRewardedAd:True"));
    EXPECT_TRUE(Spot());
    EXPECT_EQ(Placements(), std::vector<std::string>{"Rewarded_Simple"});
    Frames(1);
    EXPECT_TRUE(log.Contains("Admob HandleRewardedAdOpening event received"));

    // An interstitial asked for while the video is up is reported as failed, after the video's own
    // placement.
    ads->ShowInterstitial();
    EXPECT_TRUE(log.Contains("Admob Show Interstitial:False"));
    EXPECT_EQ(Placements(), (std::vector<std::string>{"Rewarded_Simple", "Interstitial_Failed"}));
}

TEST_F(AdmobManagerTest, AWatchedVideoRewardsOnceOnTheMainThreadBeforeTheLogLineAndClosingReloads) {
    Frames(14);
    ASSERT_TRUE(ads->IsRewardedAdReady());
    log.Clear();
    ads->ShowRewardedAd();
    // Shown, the slot no longer holds a loaded ad: the next load starts at once.
    EXPECT_LT(LineOf("Admob ShowRewardedAd:True"), LineOf("Admob LoadRewarded"));
    // 40 frames of 0.125 s are exactly the 5 s countdown, so closing now earns the reward.
    Frames(40); // the five-second spot
    log.Clear();
    CloseSpot();
    EXPECT_EQ(subscriber->rewards, 0) << "the network's callback waits for the next frame";
    Frames(1);
    EXPECT_EQ(subscriber->rewards, 1);
    EXPECT_EQ(subscriber->thread, std::this_thread::get_id());
    EXPECT_LT(LineOf("reward granted"), LineOf("Admob HandleRewardedAdRewarded event received for 1 Reward"));
    EXPECT_LT(LineOf("Admob HandleRewardedAdRewarded"),
              LineOf("Admob HandleRewardedAdClosed event received"));
    // 1.25 s is ample for the 0.5 s reload, and shows that no late second reward comes.
    Frames(10);
    EXPECT_EQ(subscriber->rewards, 1);
    EXPECT_TRUE(ads->IsRewardedAdReady());

    // Closed before the countdown ends: no reward.
    ads->ShowRewardedAd();
    // 20 frames are 2.5 s, half the countdown. The log was last cleared before the first close, so
    // the count of two below covers both.
    Frames(20);
    CloseSpot();
    Frames(2);
    EXPECT_EQ(subscriber->rewards, 1);
    EXPECT_EQ(log.Count("Admob HandleRewardedAdClosed event received"), 2);
    // The load started with that show finished while it ran, so nothing new started.
    EXPECT_TRUE(ads->IsRewardedAdReady());

    // Closed with nothing loaded: the close handler loads.
    Sandbox(0.0);
    ads->ShowRewardedAd();
    // One second outlasts the 0.5 s load begun by the show. That load has failed by now, so the
    // slot is empty and idle when the spot closes.
    Frames(8);
    log.Clear();
    CloseSpot();
    Frames(1);
    EXPECT_LT(LineOf("Admob HandleRewardedAdClosed"), LineOf("Admob LoadRewarded"));
}

// The rewarded interstitial loaded at start-up stays in its slot while the video's reloads fail,
// so the next press can still show something. It pays through the same callback, taking the count
// from 1 to 2, and the "noVideo" menu stays closed.
TEST_F(AdmobManagerTest, WithNoVideoAnEarlierRewardedInterstitialIsShown) {
    Frames(14);   // both slots loaded
    Sandbox(0.0); // from now on nothing fills
    ads->ShowRewardedAd();
    Frames(40);
    CloseSpot();
    Frames(8); // the reload after the close fails
    EXPECT_TRUE(log.Contains("Admob HandleRewardedAdFailedToLoad event received with message: No fill."));
    EXPECT_FALSE(ads->IsRewardedAdReady());
    EXPECT_EQ(subscriber->rewards, 1);

    log.Clear();
    ads->ShowRewardedAd();
    EXPECT_TRUE(log.Contains("Admob ShowRewardedAd:False"));
    EXPECT_EQ(Placements(), (std::vector<std::string>{"Rewarded_Simple", "Rewarded_Interstitial"}));
    EXPECT_TRUE(log.Contains("Admob Request RewardedInterstitial"));
    Frames(1);
    EXPECT_TRUE(log.Contains("Rewarded interstitial ad has presented."));
    Frames(40);
    CloseSpot();
    Frames(1);
    EXPECT_EQ(subscriber->rewards, 2);
    EXPECT_TRUE(log.Contains("Rewarded interstitial ad has dismissed presentation."));
    EXPECT_FALSE(ui->GetActiveSubMenu("noVideo"));
}

TEST_F(AdmobManagerTest, WithNothingLoadedThePlayerIsToldAndBothSlotsLoadAgain) {
    Sandbox(0.0);
    Frames(14);
    // Cleared so that the load lines checked below can come only from this press, not from
    // start-up.
    log.Clear();
    ads->ShowRewardedAd();
    EXPECT_TRUE(ui->GetActiveSubMenu("noVideo"));
    EXPECT_EQ(Placements(), std::vector<std::string>{"Rewarded_Failed"});
    EXPECT_EQ(analytics->Events().back().adAction, engine::AdAction::FailedShow);
    EXPECT_TRUE(log.Contains("Admob LoadRewarded"));
    EXPECT_TRUE(log.Contains("Admob Request RewardedInterstitial"));
    EXPECT_FALSE(Spot());

    Sandbox(1.0);
    ads->ShowRewardedAd(); // a second press while loading: still nothing
    // Five frames are 0.625 s: the 0.5 s load and one frame to hear of it.
    Frames(5);
    ads->ShowRewardedAd();
    EXPECT_TRUE(Spot());
    EXPECT_EQ(Placements().back(), "Rewarded_Simple");
}

TEST_F(AdmobManagerTest, ShowInterstitialOpensTheFullScreenPromotionOnceStarted) {
    world.BeginBatch();
    auto* promotion = engine::GameObject::Create("CPHandler")->AddComponent<CPHandler>();
    // A loopback address keeps the probe on this machine; the panel has a built-in entry to show
    // instead of a download.
    promotion->connectivityProbeAddress = "http://127.0.0.1:1/closed";
    engine::GameObject* panel = engine::GameObject::Create("InterstitialCP");
    panel->SetActive(false);
    auto* cp = panel->AddComponent<CP_Interstitial>();
    CPDownloadData builtIn;
    builtIn.gameName = "Garden Tales";
    builtIn.bundleID = "com.lorwen.pebble.gardentales";
    cp->backupCP = {builtIn};
    promotion->interstitialCP = panel;
    world.EndBatch();

    ads->ShowInterstitial(); // before start-up: nothing
    EXPECT_FALSE(panel->ActiveSelf());
    Frames(9);
    ads->ShowInterstitial();
    EXPECT_TRUE(panel->ActiveSelf());
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    // The network's interstitial still counts as failed, although the promotion opened in its
    // place.
    EXPECT_EQ(Placements(), std::vector<std::string>{"Interstitial_Failed"});
    cp->OnInterstitialCPClose();
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
}
