// The character screen of the shipped menus: the dresses and hairs tabs, the
// showcase character, and the choice carried into a level.

#include "support/ShippedGameTest.h"

#include "engine/core/Log.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Outline.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "game/core/GamePlayManager.h"
#include "game/core/GamePrefs.h"
#include "game/frontend/CharacterSelection.h"
#include "game/frontend/MenusManager.h"
#include "game/frontend/PlayerCustomization.h"
#include "game/frontend/SharedUI.h"
#include "game/player/PlayerController.h"

#include <gtest/gtest.h>

using namespace game;

namespace {

constexpr double kFrame = 1.0 / 60;

// Drives the shipped menus by button name, as a player would, then checks the saved numbers, the
// showcase objects and their hair. Dress and hair buttons count from 1, while saved numbers,
// object names and indices count from 0: "Dress 5" saves 4 and shows Player4(Clone).
class CharacterSelectionTest : public testing_support::ShippedGameTest {
protected:
    // gtest's ASSERT macros need a function that returns void, so the screen is handed over
    // through the member. Each test calls this before it uses screen or the helpers that read it.
    void OpenScreen() {
        WaitForScene("MainMenu");
        ASSERT_TRUE(Click("Play"));
        ASSERT_TRUE(Click("Chapter 1"));
        ASSERT_TRUE(SharedUI::Instance->GetActiveMenu("CharacterSelection"));
        screen = SharedUI::Instance->menuUIManager->GetMenu("CharacterSelection")
                     ->GetComponent<CharacterSelection>();
        ASSERT_NE(screen, nullptr);
    }
    ::testing::AssertionResult Click(const std::string& name) {
        // The frame before lets what the last action opened settle, so the button can be found;
        // the frame after lets the click take effect before the test checks it. The result carries
        // the button's name into the failure message.
        world.Step(kFrame);
        if (!engine::EventSystem::Current().ClickButton(name))
            return ::testing::AssertionFailure() << "no button " << name << " to press";
        world.Step(kFrame);
        return ::testing::AssertionSuccess();
    }
    engine::GameObject* SpawnPoint() const { return screen->playerSpawnPoint.Get(); }
    // Hidden showcases count as well, since they remain children of the spawn point.
    size_t Showcases() const { return SpawnPoint()->GetTransform().ChildCount(); }
    static bool Selected(const std::vector<engine::Ref<engine::Button>>& buttons, size_t k) {
        return buttons.at(k)->GetGameObject()->Find("SelectionIcon")->ActiveSelf();
    }
    // Empty for no character, no hair and hair that is switched off, so a name means a hair
    // actually being worn.
    static std::string HairOf(PlayerCustomization* character) {
        engine::GameObject* hair = character ? character->CurrentHair() : nullptr;
        return hair && hair->ActiveSelf() ? hair->name : "";
    }

    CharacterSelection* screen = nullptr;
};

} // namespace

TEST_F(CharacterSelectionTest, TheFirstVisitShowsCharacterZeroWithHairZeroAndBuildsTheDressButtonsOnce) {
    // Made before the screen opens, because the message is logged on the way.
    engine::LogCapture log;
    OpenScreen();
    EXPECT_TRUE(log.Contains("Should not play this part"));
    EXPECT_EQ(GamePrefs::PlayerHairNo(), 0);
    EXPECT_EQ(GamePrefs::CurrentPlayerNo(), 0);
    EXPECT_TRUE(screen->environment->ActiveSelf());

    ASSERT_EQ(screen->dressesButtons.size(), 6u);
    EXPECT_TRUE(screen->hairsButtons.empty()) << "the hairs tab builds its buttons when first opened";
    for (size_t k = 0; k < 6; ++k) {
        engine::GameObject* button = screen->dressesButtons[k]->GetGameObject();
        EXPECT_EQ(button->Find("Icon")->GetComponent<engine::Image>()->Sprite(),
                  "Pictures/Wardrobe/Dress" + std::to_string(k));
        EXPECT_FALSE(button->Find("PriceText")->ActiveSelf());
        // Exactly one button is marked: the one for the saved number.
        EXPECT_EQ(Selected(screen->dressesButtons, k), k == 0);
    }

    // The showcase: character 0 in its pose, wearing hair 0, outlined in the player's style.
    ASSERT_EQ(Showcases(), 1u);
    PlayerCustomization* showcase = screen->player.Get();
    ASSERT_NE(showcase, nullptr);
    EXPECT_EQ(showcase->GetGameObject()->name, "Player0(Clone)");
    EXPECT_EQ(HairOf(showcase), "Hair0(Clone)");
    auto* outline = showcase->GetGameObject()->GetComponent<engine::Outline>();
    ASSERT_NE(outline, nullptr);
    EXPECT_FLOAT_EQ(outline->dilateShift, 0.25f);
    for (engine::MeshRenderer* r : showcase->hairs->GetComponentsInChildren<engine::MeshRenderer>()) {
        EXPECT_TRUE(r->outlined) << "the new hair is outlined too";
        EXPECT_EQ(r->outlineColor, engine::Color::Black());
    }

    // Hairs, dresses and hairs again: nothing saved changes, nothing is built twice.
    ASSERT_TRUE(Click("Hairs"));
    EXPECT_EQ(screen->CurrentShopTypeIndex(), 1);
    ASSERT_EQ(screen->hairsButtons.size(), 6u);
    EXPECT_TRUE(Selected(screen->hairsButtons, 0));
    ASSERT_TRUE(Click("Dresses"));
    ASSERT_TRUE(Click("Hairs"));
    // Both tabs have now been opened more than once; building again would give twelve buttons.
    EXPECT_EQ(screen->dressesButtons.size(), 6u);
    EXPECT_EQ(screen->hairsButtons.size(), 6u);
    EXPECT_EQ(GamePrefs::PlayerHairNo(), 0);
    EXPECT_EQ(GamePrefs::CurrentPlayerNo(), 0);
    EXPECT_EQ(Showcases(), 1u);
    EXPECT_EQ(showcase->hairs->GetTransform().ChildCount(), 1u);
}

TEST_F(CharacterSelectionTest, ChoicesAreSavedAndShowcasesAndHairsAreReusedByName) {
    OpenScreen();
    PlayerCustomization* first = screen->player.Get();

    // A new dress: a second showcase, wearing the saved hair.
    ASSERT_TRUE(Click("Dress 5"));
    EXPECT_EQ(GamePrefs::CurrentPlayerNo(), 4);
    EXPECT_TRUE(Selected(screen->dressesButtons, 4));
    EXPECT_FALSE(Selected(screen->dressesButtons, 0));
    PlayerCustomization* fifth = screen->player.Get();
    ASSERT_NE(fifth, first);
    EXPECT_EQ(fifth->GetGameObject()->name, "Player4(Clone)");
    // Switched off, not destroyed: the last step of this test gets the same object back.
    EXPECT_FALSE(first->GetGameObject()->ActiveSelf());
    EXPECT_EQ(HairOf(fifth), "Hair0(Clone)");

    // A new hair on it, then the one it already wears: reused, not made again.
    ASSERT_TRUE(Click("Hairs"));
    ASSERT_TRUE(Click("Hair 4"));
    EXPECT_EQ(GamePrefs::PlayerHairNo(), 3);
    EXPECT_EQ(HairOf(fifth), "Hair3(Clone)");
    ASSERT_TRUE(Click("Hair 1"));
    EXPECT_EQ(HairOf(fifth), "Hair0(Clone)");
    // Hair0 and Hair3 both stay attached to the character, so changing between them makes nothing
    // new.
    EXPECT_EQ(fifth->hairs->GetTransform().ChildCount(), 2u);
    ASSERT_TRUE(Click("Hair 4"));
    EXPECT_EQ(fifth->hairs->GetTransform().ChildCount(), 2u);

    // Back to the first dress: the same object again, now wearing the saved hair.
    ASSERT_TRUE(Click("Dresses"));
    ASSERT_TRUE(Click("Dress 1"));
    EXPECT_EQ(screen->player.Get(), first);
    EXPECT_TRUE(first->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(fifth->GetGameObject()->ActiveSelf());
    // This hair was chosen while the character was hidden, so it has to be put on when the
    // character is shown again.
    EXPECT_EQ(HairOf(first), "Hair3(Clone)");
    EXPECT_EQ(Showcases(), 2u);
}

TEST_F(CharacterSelectionTest, TheChosenCharacterAndHairPlayTheLevel) {
    OpenScreen();
    ASSERT_TRUE(Click("Dress 6"));
    ASSERT_TRUE(Click("Hairs"));
    ASSERT_TRUE(Click("Hair 6"));
    ASSERT_TRUE(Click("Play"));
    auto* levels = SharedUI::Instance->menuUIManager->GetMenu("LevelSelection");
    ASSERT_NE(levels, nullptr);
    // Found by its path, because the button's own name, Render, does not tell which level it
    // belongs to.
    engine::GameObject* render = levels->Find("Scroll View/Viewport/Content/Level 1/Render");
    ASSERT_NE(render, nullptr);
    render->GetComponent<engine::Button>()->onClick.Invoke();
    // Read from the level data, so the test follows the catalogue rather than a fixed scene name.
    const std::string scene = SharedUI::Instance->levelsData->modes[0].levels[0].levelSceneName;
    WaitForScene(scene);
    // The player may appear only some time after the scene has loaded; the wait ends as soon as
    // there is one, with 30 s as the limit.
    ASSERT_TRUE(world.RunUntil(
        [] { return GamePlayManager::Instance && GamePlayManager::Instance->currentPlayer; }, 30.0, kFrame));
    PlayerController* player = GamePlayManager::Instance->currentPlayer.Get();
    // The level has its own player object, so dress 6 and hair 6 must come through the saved
    // choice as number 5 in both names.
    EXPECT_EQ(player->GetGameObject()->name, "Player5(Clone)");
    auto* customization = player->GetGameObject()->GetComponent<PlayerCustomization>();
    ASSERT_NE(customization, nullptr);
    EXPECT_EQ(HairOf(customization), "Hair5(Clone)");
}

TEST_F(CharacterSelectionTest, SavedNumbersOutsideTheCatalogueShowTheFirstCharacterAndHair) {
    // A save from a build with more characters and hairs.
    GamePrefs::SetCurrentPlayerNo(40);
    GamePrefs::SetPlayerHairNo(77);
    engine::LogCapture log;
    OpenScreen();
    EXPECT_TRUE(log.ContainsError("GamePrefs: saved currentPlayerNo 40 is not one of 0 to 5; using 0"));
    EXPECT_TRUE(log.ContainsError("GamePrefs: saved playerHairNo 77 is not one of -1 to 5; using -1"));
    // The number is corrected before a dress is looked up, so 40 never reaches the catalogue.
    EXPECT_FALSE(log.ContainsError("no dress"));
    EXPECT_EQ(GamePrefs::PlayerHairNo(), 0) << "none chosen reads as hair 0, as on a first visit";
    ASSERT_EQ(Showcases(), 1u);
}
