/*
 * Checks what a menu button does from its name alone: switch the menu, open a popup, choose a
 * chapter, pause, or open a link. The fixture starts on ModeSelection, and MakeButton() creates
 * one named button on a canvas of its own. Tests then release it through the event system, by
 * OnPointerUp(), or by calling Clicked() directly. The outcome is read from the shown menus and
 * popups, GamePrefs, or the last link the device opened.
 */
#include "MenuFixture.h"

#include "engine/core/Log.h"
#include "engine/services/Device.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GamePlayUIManager.h"
#include "game/core/GamePrefs.h"
#include "game/frontend/OnClickEvents.h"

using namespace game;
using Names = std::vector<std::string>;

namespace {

class OnClickEventsTest : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        MakeMenuScene();
        world.Step(1.0 / 60);
        // Starting away from the main menu gives the tests a known menu: a button that does
        // nothing leaves ModeSelection shown.
        ui->SwitchMenu("ModeSelection");
    }
    // A full-screen button on its own canvas, with a hidden "Lock" child.
    OnClickEvents* MakeButton(const std::string& name) {
        world.BeginBatch();
        engine::GameObject* canvas = engine::GameObject::Create("Canvas " + name);
        canvas->AddComponent<engine::Canvas>();
        engine::GameObject* go = engine::GameObject::Create(name, canvas);
        auto& rect = engine::RectTransform::Require(*go);
        // Anchors at opposite corners with no extra size stretch the button over its whole canvas,
        // so a pointer test need not work out where it lies.
        rect.anchorMin = {0, 0};
        rect.anchorMax = {1, 1};
        rect.sizeDelta = {0, 0};
        go->AddComponent<engine::Image>();
        go->AddComponent<engine::Button>();
        auto* events = go->AddComponent<OnClickEvents>();
        // The name and the "Lock" child are both in place before the batch ends, because the
        // button decides from its name whether to show the lock when it is itself shown.
        events->buttonName = name;
        engine::GameObject::Create("Lock", go)->SetActive(false);
        world.EndBatch();
        return events;
    }
    // This overload for a single object hides the base class's Shown() for lists, which is why the
    // call below names MenuFixture.
    static bool Shown(const engine::GameObject* o) { return o && o->ActiveSelf(); }
    std::string ShownSubMenu() const {
        Names s = MenuFixture::Shown(ui->subMenus);
        // Gives the first shown popup in list order, or an empty string if none is open.
        return s.empty() ? "" : s[0];
    }
};

TEST_F(OnClickEventsTest, ChapterButtonsOnAFreshInstallGoToCharacterSelection) {
    // Counting down makes the last press replace a stored 1 with 0, so the result for chapter 1
    // cannot come from a default value.
    for (int chapter : {2, 1, 0}) {
        SCOPED_TRACE(chapter);
        ui->SwitchMenu("ModeSelection");
        OnClickEvents* button = MakeButton("Chapter " + std::to_string(chapter + 1));
        EXPECT_FALSE(button->GetGameObject()->Find("Lock")->ActiveSelf());
        ASSERT_TRUE(engine::EventSystem::Current().ClickButton(button->buttonName));
        EXPECT_EQ(GamePrefs::CurrentMode(), chapter);
        EXPECT_EQ(ShownMenus(), Names{"CharacterSelection"});
        EXPECT_EQ(ShownSubMenu(), "");
        // The parent is the canvas made for this button; destroying it takes the button along, and
        // the frame after it lets the removal take effect before the next round.
        engine::Destroy(button->GetGameObject()->Parent());
        world.Step(1.0 / 60);
    }
}

TEST_F(OnClickEventsTest, ALockedChapterShowsItsLockAndOpensModeLocked) {
    for (int chapter : {1, 2}) {
        SCOPED_TRACE(chapter);
        // A stored 0 under "mode1" or "mode2" locks that chapter. It must be written before
        // MakeButton(), since the lock is set up when the button is shown.
        engine::Prefs::SetInt("mode" + std::to_string(chapter), 0);
        GamePrefs::SetCurrentMode(0);
        ui->SwitchMenu("ModeSelection");
        OnClickEvents* button = MakeButton("Chapter " + std::to_string(chapter + 1));
        engine::GameObject* lock = button->GetGameObject()->Find("Lock");
        EXPECT_TRUE(lock->ActiveSelf());
        button->Clicked();
        // The chapter was set to 0 before the press, so a locked button that still stored its own
        // chapter would be noticed here.
        EXPECT_EQ(GamePrefs::CurrentMode(), 0);
        EXPECT_EQ(ShownMenus(), Names{"ModeSelection"});
        EXPECT_EQ(ShownSubMenu(), "ModeLocked");

        // Unlocked again, the lock goes the next time the button is shown.
        GamePrefs::UnlockMode(chapter);
        // Unlocking alone does not touch a button already on screen; hiding and showing it makes
        // it read the preference again.
        button->GetGameObject()->SetActive(false);
        button->GetGameObject()->SetActive(true);
        EXPECT_FALSE(lock->ActiveSelf());
        ui->CloseSubMenu();
    }
}

TEST_F(OnClickEventsTest, ButtonNamesOpenTheirMenusAndPopups) {
    struct Case {
        const char* button;
        const char* menu;    // shown menu afterwards
        const char* subMenu; // shown sub-menu afterwards, or ""
    };
    // Names are matched with their case: "Play" opens the level list while "play" does nothing.
    // Popup rows still expect ModeSelection, because a popup leaves the menu under it open.
    const Case cases[] = {
        {"Play", "LevelSelection", ""},
        {"Exit", "ModeSelection", "Exit"},
        {"Setting", "ModeSelection", "Setting"},
        {"ComingSoon", "ModeSelection", "ComingSoon"},
        {"noMoreCoinsOk", "ModeSelection", "CoinsStore"},
        {"play", "ModeSelection", ""},
        {"Unknown", "ModeSelection", ""},
        {"Pause", "ModeSelection", ""}, // no gameplay scene
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Puts back the starting state, since an earlier row may have changed the menu or left a
        // popup open.
        ui->SwitchMenu("ModeSelection");
        ui->CloseSubMenu();
        OnClickEvents* button = MakeButton(c.button);
        // The release is delivered without a press before it; the handler does not ask for one.
        button->OnPointerUp({});
        EXPECT_EQ(ShownMenus(), Names{c.menu});
        EXPECT_EQ(ShownSubMenu(), c.subMenu);
        engine::Destroy(button->GetGameObject()->Parent());
        world.Step(1.0 / 60);
    }
}

TEST_F(OnClickEventsTest, PauseGoesToTheGameplayScreens) {
    world.BeginBatch();
    engine::GameObject* root = engine::GameObject::Create("GamePlayUIManager");
    auto* gameplay = root->AddComponent<GamePlayUIManager>();
    gameplay->allMenus = Menus(root, {"HUD", "DialoguesPanel"});
    world.EndBatch();
    // The gameplay manager has made itself known to the shared UI on creation. Without that link
    // "Pause" does nothing, as the table above shows.
    ASSERT_EQ(ui->gamePlayUIManager.Get(), gameplay);
    ui->SwitchMenu("DialoguesPanel");
    MakeButton("Pause")->Clicked();
    EXPECT_TRUE(ui->GetActiveMenu("Pause"));
    // The panel that was open before the pause is remembered by name.
    EXPECT_EQ(gameplay->LastPanelName(), "DialoguesPanel");
    EXPECT_TRUE(Shown(ui->pauseButton.Get()));
}

TEST_F(OnClickEventsTest, ASwitchedOffButtonIgnoresTheRelease) {
    OnClickEvents* button = MakeButton("Play");
    button->GetComponent<engine::Button>()->SetInteractable(false);
    // With the button switched on, the same call opens LevelSelection, so the unchanged menu is
    // due to the switch.
    button->OnPointerUp({});
    EXPECT_EQ(ShownMenus(), Names{"ModeSelection"});
}

TEST_F(OnClickEventsTest, TheReleaseActsEvenOffTheButton) {
    OnClickEvents* button = MakeButton("Play");
    auto& events = engine::EventSystem::Current();
    events.PointerDown(640, 360);
    // The pointer leaves the button while held. The release still goes to the button where the
    // press began, and nothing happens until then.
    events.PointerMove(2000, 2000);
    EXPECT_EQ(ShownMenus(), Names{"ModeSelection"});
    events.PointerUp(2000, 2000);
    EXPECT_EQ(ShownMenus(), Names{"LevelSelection"});
    (void)button;
}

TEST_F(OnClickEventsTest, LinkButtonsOpenTheSettingsLinksAndTheStorePage) {
    ui->moreGamesLink = "https://schoolday.example/games";
    ui->privacyPolicyLink = "https://schoolday.example/privacy";
    struct Case {
        const char* button;
        std::string link;
    };
    for (const Case& c : {Case{"MoreGames", ui->moreGamesLink}, Case{"PrivacyPolicy", ui->privacyPolicyLink},
                          Case{"RateUs", "market://details?id=" + engine::Device::ApplicationIdentifier()}}) {
        // Buttons are not destroyed between rounds here: Clicked() is called on the returned
        // object, so two buttons of one name cannot be confused.
        MakeButton(c.button)->Clicked();
        EXPECT_EQ(engine::Device::LastOpenedLink(), c.link) << c.button;
    }
    EXPECT_EQ(ShownMenus(), Names{"ModeSelection"});

    // A link the platform must not be handed is refused and logged.
    ui->moreGamesLink = "file:///etc/passwd";
    engine::LogCapture log;
    MakeButton("MoreGames")->Clicked();
    // The device still holds the store page from the last round, because a refused link does not
    // replace the last one opened.
    EXPECT_NE(engine::Device::LastOpenedLink(), ui->moreGamesLink);
    EXPECT_FALSE(log.Lines().empty());
}

} // namespace
