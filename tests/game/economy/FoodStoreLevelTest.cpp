/*
 * Plays two shopping levels from start to finish with the shipped levels: walk to the counter,
 * press the action button, and buy by clicking slots. A purchase takes coins, marks matching lines
 * of the level's list and ticks their rows; when the whole list is bought, the store closes and
 * the level completes. The tests watch the coins, the list, the rows and the log side by side.
 * OpenTheStore must succeed first, because it fills in the pointers the other helpers use.
 */
#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "game/core/GamePrefs.h"
#include "game/core/ShippedLevelsFixture.h"
#include "game/economy/GamePlayStore.h"
#include "game/economy/PurchasingTasks.h"

using namespace game;

namespace {

// The two food-store levels, played from the counter on: walk there, press
// the action button, and shop.
class FoodStoreLevelTest : public testing_support::ShippedLevelsFixture {
protected:
    void SetUp() override {
        ShippedLevelsFixture::SetUp();
        // This panel stands in the shared UI's sub-menu list as its single entry, and starts
        // hidden, so its being active later shows that the store asked for it.
        noCoins = engine::GameObject::Create("noCoins", shared->GetGameObject());
        noCoins->SetActive(false);
        shared->subMenus = {{"noCoins", noCoins}};
    }

    // Into the level, to the counter, and the store opened.
    void OpenTheStore(int mode, int level) {
        PlayToTheEnd(mode, level);
        // A fatal failure in a helper leaves just that helper, so it is checked for here, and
        // again by each test after OpenTheStore.
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(WalkTo("CounterSpot"));
        PressAction();
        ASSERT_TRUE(shared->GetActiveMenu("GamePlayStore"));
        world.Step(1.0 / 60); // the panel starts
        store = shared->gamePlayUIManager->GetMenu("GamePlayStore")->GetComponent<GamePlayStore>();
        // The shopping list sits on the object of the current level, not on the store panel.
        list = GamePlayManager::Instance->currentLevel->GetGameObject()->GetComponent<PurchasingTasks>();
        ASSERT_TRUE(store && list);
    }
    // Presses the slot that shows this product, as a player does.
    ::testing::AssertionResult Buy(const std::string& product) {
        // The slot is found by the name it shows, so the tests do not depend on the order of the
        // products, and the click goes through the slot's own object.
        for (auto& slot : store->items)
            if (slot->Find("Face/NameText")->GetComponent<engine::Text>()->text == product)
                return Click(slot->GetName());
        return ::testing::AssertionFailure() << "no slot shows " << product;
    }
    // Rows exist for shown lines only, so the index must stay below listItems.size(), which can be
    // smaller than the number of tasks.
    engine::GameObject* Row(int i) { return store->listItems[size_t(i)].Get(); }
    bool Ticked(int i) { return Row(i)->Find("Check")->ActiveSelf(); }

    engine::GameObject* noCoins = nullptr;
    GamePlayStore* store = nullptr;
    PurchasingTasks* list = nullptr;
    engine::LogCapture log;
};

} // namespace

TEST_F(FoodStoreLevelTest, TheLunchListBoughtWithExactlyItsPriceCompletesChapter2Level3) {
    GamePrefs::SetCoins(550 + 50); // the list, and a bottle of water
    OpenTheStore(1, 2);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Row(0)->Find("ItemName")->GetComponent<engine::Text>()->text, "Sandwich");
    EXPECT_EQ(store->items[0]->Find("Face/PriceText")->GetComponent<engine::Text>()->text, "300");

    ASSERT_TRUE(Buy("Water")); // on no line: paid for, nothing ticked
    EXPECT_EQ(GamePrefs::Coins(), 550);
    EXPECT_FALSE(Ticked(0) || Ticked(1) || Ticked(2));

    ASSERT_TRUE(Buy("Sandwich"));
    ASSERT_TRUE(Buy("Milk"));
    // Buying out of list order is fine: the sandwich and the milk tick rows 0 and 2 while row 1
    // waits for the apple.
    EXPECT_TRUE(Ticked(0) && Ticked(2));
    EXPECT_FALSE(Ticked(1));
    EXPECT_FALSE(log.Contains("PurchasingComplete"));
    ASSERT_TRUE(Buy("Apple"));
    EXPECT_EQ(GamePrefs::Coins(), 0) << "coins equal to the price are enough";
    EXPECT_TRUE(Ticked(1));
    EXPECT_EQ(log.Count("PurchasingComplete"), 1);

    // The store closes a second later; the level completes.
    world.RunFor(1.0 + 2.0 / 60);
    EXPECT_FALSE(shared->GetActiveMenu("GamePlayStore"));
    EXPECT_TRUE(world.RunUntil([&] { return GamePlayManager::Instance->gameCompleteFlag; }, 3.0));
    EXPECT_TRUE(world.RunUntil([&] { return shared->GetActiveMenu("LevelComplete"); }, 3.0));
    EXPECT_EQ(GamePrefs::Mode1UnlockLevel(), 10);
}

TEST_F(FoodStoreLevelTest, ShortOfCoinsNothingIsSoldAndOneCookieTicksBothCookieLines) {
    GamePrefs::SetCoins(1000);
    OpenTheStore(2, 3);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(list->tasks.size(), 6u);
    EXPECT_EQ(list->tasks[4].itemName, "Cookie");
    EXPECT_EQ(list->tasks[5].itemName, "Cookie");
    EXPECT_EQ(store->listItems.size(), 5u); // the sixth line is tracked, not shown

    // These three cost 850 together, leaving 150 of the 1000 coins, which is less than the 300 for
    // a sandwich.
    for (const char* food : {"Pizza", "Salad", "Juice"})
        ASSERT_TRUE(Buy(food));
    EXPECT_EQ(GamePrefs::Coins(), 150);
    ASSERT_TRUE(Buy("Sandwich"));
    EXPECT_TRUE(log.Contains("Not Enough Coins for GamePlayStore"));
    EXPECT_TRUE(noCoins->ActiveSelf());
    EXPECT_EQ(GamePrefs::Coins(), 150);
    EXPECT_FALSE(list->tasks[3].isPurchased);

    noCoins->SetActive(false);
    ASSERT_TRUE(Buy("Cookie"));
    // A single cookie for 100 coins marks both tasks with that name. The second has no row, so its
    // state can be read from the list alone.
    EXPECT_TRUE(list->tasks[4].isPurchased && list->tasks[5].isPurchased);
    EXPECT_TRUE(Ticked(4));
    EXPECT_EQ(GamePrefs::Coins(), 50);
    EXPECT_FALSE(log.Contains("PurchasingComplete"));

    // This replaces the remaining 50 coins with exactly the price of the sandwich, the last open
    // line.
    GamePrefs::SetCoins(300); // from the coin store
    ASSERT_TRUE(Buy("Sandwich"));
    EXPECT_EQ(log.Count("PurchasingComplete"), 1);
    EXPECT_TRUE(world.RunUntil([&] { return shared->GetActiveMenu("LevelComplete"); }, 6.0));
}
