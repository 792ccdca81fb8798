/*
 * Checks the coin store that pays for watched videos. Larger packs need several videos, count them
 * in the saved preferences and show the progress as watched/needed; the last video pays and sets
 * the count back to 0. A report reaches the store through the static Callbacks, first the type and
 * then the event, and it is acted on only while the panel is open.
 */
#include "game/economy/GamePlayCoinsStore.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ads/Callbacks.h"
#include "game/core/GamePrefs.h"
#include "game/frontend/MenuFixture.h"
#include "support/ScratchFolder.h"

using namespace game;

namespace {

class GamePlayCoinsStoreTest : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        // The batch spans adding the store and filling its fields, so that the texts, the
        // container and the button are in place when it ends.
        world.BeginBatch();
        panel = ui->GetGameObject()->Find("CoinsStore");
        store = panel->AddComponent<GamePlayCoinsStore>();
        store->headingText = engine::GameObject::Create("Title", panel)->AddComponent<engine::Text>();
        for (int i = 0; i < 3; ++i)
            store->videoCounterTexts.push_back(
                engine::GameObject::Create("Counter" + std::to_string(i), panel)
                    ->AddComponent<engine::Text>());
        store->watchVideosContainer = engine::GameObject::Create("WatchVideos", panel);
        // Hidden at first, so that finding it active later proves that opening the store showed
        // it.
        store->watchVideosContainer->SetActive(false);
        store->watchVideoBtn = engine::GameObject::Create("Tab", panel)->AddComponent<engine::Image>();
        store->selectedBtnSprite = "Pictures/Store/TabSelected";
        world.EndBatch();
    }
    // AdType is static and outlives the fixture, so a type left set would leak into the next test.
    void TearDown() override { Callbacks::AdType.reset(); }

    // A watched video of that kind, as the ad service reports it.
    void Watched(const char* type) {
        // The event carries no argument, so the type has to be set before it is raised.
        Callbacks::AdType = type;
        Callbacks::RewardedAdWatched();
    }
    std::string Counter(int pack) { return store->videoCounterTexts[size_t(pack)]->text; }

    engine::GameObject* panel = nullptr;
    GamePlayCoinsStore* store = nullptr;
};

} // namespace

TEST_F(GamePlayCoinsStoreTest, PacksPayOnTheirSecondThirdAndFourthVideoAndOnlyWhileOpen) {
    ui->SubMenu("CoinsStore");
    EXPECT_EQ(store->headingText->text, "Watch Videos Bundles");
    EXPECT_TRUE(store->watchVideosContainer->ActiveSelf());
    EXPECT_EQ(store->watchVideoBtn->Sprite(), "Pictures/Store/TabSelected");
    EXPECT_EQ(Counter(0), "0/2");
    EXPECT_EQ(Counter(2), "0/4");
    GamePrefs::SetCoins(0);

    struct Pack {
        const char* type;
        int videos, coins, pack;
    } packs[] = {{"3000Coins", 2, 3000, 0}, {"5000Coins", 3, 5000, 1}, {"10000Coins", 4, 10000, 2}};
    for (const Pack& p : packs) {
        SCOPED_TRACE(p.type);
        // These are the videos before the paying one. For the pack of 5000 they show 1/3 and 2/3
        // and leave the coins alone; the third pays and the text returns to 0/3.
        for (int v = 1; v < p.videos; ++v) {
            int before = GamePrefs::Coins();
            Watched(p.type);
            EXPECT_EQ(GamePrefs::Coins(), before);
            EXPECT_EQ(Counter(p.pack), std::to_string(v) + "/" + std::to_string(p.videos));
        }
        int before = GamePrefs::Coins();
        Watched(p.type);
        EXPECT_EQ(GamePrefs::Coins(), before + p.coins);
        EXPECT_EQ(Counter(p.pack), "0/" + std::to_string(p.videos));
    }
    // This type pays on its first video and has no counter. With it the sum comes to 19000, since
    // the coins started at 0.
    Watched("1000Coins");
    EXPECT_EQ(GamePrefs::Coins(), 3000 + 5000 + 10000 + 1000);

    // Closed, the store hears nothing.
    ui->CloseSubMenu();
    // The payout above left this counter at 0, so a store that still listened would raise it to 1.
    Watched("3000Coins");
    EXPECT_EQ(GamePrefs::VideoPack1CounterGpStore(), 0);
}

TEST_F(GamePlayCoinsStoreTest, PackProgressSurvivesARestart) {
    testing_support::ScratchFolder folder("coins-store");
    // A folder takes the place of the memory store here, because closing and reopening it stands
    // for the restart.
    ASSERT_TRUE(engine::Prefs::Open(folder.Path()));
    ui->SubMenu("CoinsStore");
    Watched("5000Coins");
    Watched("5000Coins");
    Watched("10000Coins");
    engine::Prefs::Close();

    ASSERT_TRUE(engine::Prefs::Open(folder.Path()));
    EXPECT_EQ(GamePrefs::VideoPack2CounterGpStore(), 2);
    EXPECT_EQ(GamePrefs::VideoPack3CounterGpStore(), 1);
    // The panel is closed and opened again so that it rebuilds its texts from the reloaded
    // counters.
    ui->CloseSubMenu();
    ui->SubMenu("CoinsStore");
    EXPECT_EQ(Counter(1), "2/3");
    int before = GamePrefs::Coins();
    Watched("5000Coins");
    EXPECT_EQ(GamePrefs::Coins(), before + 5000);
    // The files are closed before the scratch folder goes out of scope, and the memory store is
    // put back for the tests that follow.
    engine::Prefs::Close();
    engine::Prefs::UseMemory();
}
