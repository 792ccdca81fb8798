/*
 * Tests the hub that decides which menu, sub-menu and special menu is visible, and which scene
 * loads next. A menu scene and a gameplay scene each bring a manager with its own panels; the hub
 * reaches these beside its own list, so a switch by name has to hide and show panels across all of
 * them. Most tests create the managers, step one frame so that the main menu opens, then call the
 * hub and look at what is active. Scene changes take two steps: an index is chosen first, and
 * SwitchScene loads it after a delay.
 */
#include "MenuFixture.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "game/core/GamePlayUIManager.h"
#include "game/core/GamePrefs.h"

using namespace game;
using Names = std::vector<std::string>;

namespace {

class SharedUITest : public MenuFixture {
protected:
    // Builds the gameplay manager and its five panels in one batch, so that its menu list is
    // filled before it wakes and registers with the hub.
    GamePlayUIManager* MakeGameplayScene() {
        world.BeginBatch();
        engine::GameObject* root = engine::GameObject::Create("GamePlayUIManager");
        auto* m = root->AddComponent<GamePlayUIManager>();
        m->allMenus = Menus(root, {"HUD", "ObjectivesScreen", "LevelComplete", "LevelFail", "GamePlayStore"});
        world.EndBatch();
        return m;
    }
    // A null or destroyed object counts as not shown. This overload hides the fixture's own Shown,
    // which takes a menu list, so the tests have to write MenuFixture::Shown for that one.
    bool Shown(const engine::Ref<engine::GameObject>& o) const { return o && o->ActiveSelf(); }
};

TEST_F(SharedUITest, StartsOnTheLoadingPanelAndSurvivesSceneLoads) {
    EXPECT_EQ(SharedUI::Instance.Get(), ui);
    EXPECT_EQ(ShownMenus(), Names{"Loading"});
    EXPECT_TRUE(MenuFixture::Shown(ui->subMenus).empty());
    EXPECT_EQ(ui->GetNextSceneIndex(), 1);
    world.LoadScene(1);
    // The step lets the load take effect; the hub has to be the same object afterwards, not a new
    // one.
    world.Step(1.0 / 60);
    EXPECT_EQ(SharedUI::Instance.Get(), ui);
}

TEST_F(SharedUITest, ASecondHubRemovesItself) {
    // Capturing starts before the second hub exists, since its error is logged while the batch
    // ends.
    engine::LogCapture log;
    world.BeginBatch();
    engine::GameObject* other = engine::GameObject::Create("SharedUI 2");
    other->AddComponent<SharedUI>()->allMenus = Menus(other, {"Loading"});
    world.EndBatch();
    EXPECT_EQ(SharedUI::Instance.Get(), ui);
    EXPECT_TRUE(log.ContainsError("another SharedUI is already running"));
    // Taken while the object still exists: the reference turns null once the object is destroyed,
    // which the raw pointer could not show.
    engine::Ref<engine::GameObject> gone(other);
    world.Step(1.0 / 60);
    EXPECT_EQ(gone.Get(), nullptr);
}

TEST_F(SharedUITest, MenuSceneRegistersAndOpensOnTheMainMenuAtItsFirstFrame) {
    MenusManager* menus = MakeMenuScene();
    EXPECT_EQ(ui->menuUIManager.Get(), menus);
    EXPECT_EQ(ShownMenus(), Names{"Loading"}); // its own menus hidden at creation
    // Creating the menu scene leaves the loading panel up. The switch to the main menu comes with
    // the first frame, which is why other tests step once before they touch the hub.
    world.Step(1.0 / 60);
    EXPECT_EQ(ShownMenus(), Names{"MainMenu"});
    EXPECT_EQ(Heading(), "主菜单");
    EXPECT_TRUE(Shown(ui->screenHeading));
    EXPECT_EQ(MenuFixture::Shown(ui->specialMenus), Names{"CoinsBar"});

    // Once its scene is gone the manager counts as absent.
    world.LoadScene(2);
    world.Step(1.0 / 60);
    EXPECT_EQ(ui->menuUIManager.Get(), nullptr);
    engine::LogCapture log;
    // The panel named MainMenu went with its scene, so the lookup has to end in the "not found"
    // message rather than reach for a destroyed manager.
    ui->SwitchMenu("MainMenu");
    EXPECT_TRUE(log.Contains("No Menu Found! MainMenu"));
}

TEST_F(SharedUITest, EachSwitchSetsTheCornerButtonsCoinsBarAndHeading) {
    MakeMenuScene();
    MakeGameplayScene();
    world.Step(1.0 / 60);
    struct Case {
        const char* menu;
        const char* heading; // null: heading and coins bar hidden
        bool exit, back, pause, setting;
    };
    // ModeSelection stands between two rows that have a heading, so the heading and coins bar are
    // seen both to go and to come back.
    const Case cases[] = {
        {"MainMenu", "主菜单", true, false, false, true},
        {"ModeSelection", nullptr, false, true, false, true},
        {"CharacterSelection", "角色的选择", false, true, false, true},
        {"LevelSelection", "关卡选择", false, true, false, true},
        {"HUD", "玩游戏", false, false, true, false},
        {"GamePlayStore", "Food Store", false, false, true, false},
        // A finished level shows no pause button over its result screen.
        {"LevelComplete", nullptr, false, true, false, false},
        {"LevelFail", nullptr, true, false, false, false},
        {"Pause", nullptr, true, false, true, false},
        {"Loading", nullptr, true, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.menu);
        ui->SwitchMenu(c.menu);
        // ShownMenus() leaves out the gameplay manager's panels, so the two counts are added. A
        // sum of 1 means the switch hid the previous panel even when it belonged to the other
        // list.
        EXPECT_EQ(ShownMenus().size() + MenuFixture::Shown(ui->gamePlayUIManager->allMenus).size(), 1u);
        EXPECT_TRUE(ui->GetActiveMenu(c.menu));
        EXPECT_EQ(Shown(ui->exitButton), c.exit);
        EXPECT_EQ(Shown(ui->backButton), c.back);
        EXPECT_EQ(Shown(ui->pauseButton), c.pause);
        EXPECT_EQ(Shown(ui->settingButton), c.setting);
        EXPECT_EQ(Shown(ui->screenHeading), c.heading != nullptr);
        // The coins bar is visible exactly when there is a heading, so one field of the table
        // covers both.
        EXPECT_EQ(MenuFixture::Shown(ui->specialMenus).size(), c.heading ? 1u : 0u);
        if (c.heading) {
            EXPECT_EQ(Heading(), c.heading);
        }
    }
}

TEST_F(SharedUITest, SwitchingByNameIsExactAndLooksInTheMenuSceneFirst) {
    MenusManager* menus = MakeMenuScene({"MainMenu", "ModeSelection", "Loading"});
    world.Step(1.0 / 60);

    // Already shown: logged, nothing else changes.
    ui->GetMenu("Loading")->SetActive(true);
    engine::LogCapture log;
    ui->SwitchMenu("MainMenu");
    EXPECT_TRUE(log.Contains("MainMenu"));
    EXPECT_TRUE(ui->GetMenu("Loading")->ActiveSelf());

    // A name no list holds, or one that differs in case: everything hidden.
    for (const char* wrong : {"mainmenu", "MainMenu ", "NoSuchMenu"}) {
        log.Clear();
        ui->SwitchMenu(wrong);
        EXPECT_TRUE(log.Contains(std::string("No Menu Found! ") + wrong));
        EXPECT_TRUE(ShownMenus().empty()) << wrong;
    }

    // A name in the menu scene and in the own list: the menu scene's panel.
    ui->SwitchMenu("Loading");
    EXPECT_TRUE(menus->GetActiveMenu("Loading"));
    EXPECT_FALSE(ui->GetMenu("Loading")->ActiveSelf());
    EXPECT_EQ(ui->GetMenu("loading"), nullptr);
}

TEST_F(SharedUITest, SubMenusShowOneAtATimeOverTheMenu) {
    MakeMenuScene();
    world.Step(1.0 / 60);
    ui->SubMenu("Exit");
    // Opening a second sub-menu closes the first, while the menu underneath stays as it is.
    ui->SubMenu("Setting");
    EXPECT_EQ(MenuFixture::Shown(ui->subMenus), Names{"Setting"});
    EXPECT_TRUE(ui->GetActiveSubMenu("Setting"));
    EXPECT_FALSE(ui->GetActiveSubMenu("setting"));
    EXPECT_EQ(ShownMenus(), Names{"MainMenu"});
    // An unknown name still closes the open sub-menu, so none is left.
    ui->SubMenu("NoSuchPopup");
    EXPECT_TRUE(MenuFixture::Shown(ui->subMenus).empty());

    // The coin store over the main menu brings the back button, which then
    // closes only the store.
    ui->SubMenu("CoinsStore");
    EXPECT_TRUE(Shown(ui->backButton));
    EXPECT_FALSE(Shown(ui->exitButton));
    // With the store open, the back button is used up by closing it; the main menu below does not
    // change.
    ui->BackButton();
    EXPECT_TRUE(MenuFixture::Shown(ui->subMenus).empty());
    EXPECT_EQ(ShownMenus(), Names{"MainMenu"});

    // Sub-menus and special menus stay through a switch.
    ui->SubMenu("noVideo");
    // The switch replaces the menu only. The sub-menu stays until CloseSubMenu is called.
    ui->SwitchMenu("ModeSelection");
    EXPECT_EQ(MenuFixture::Shown(ui->subMenus), Names{"noVideo"});
    ui->CloseSubMenu();
    EXPECT_TRUE(MenuFixture::Shown(ui->subMenus).empty());
}

TEST_F(SharedUITest, SpecialMenusStayUntilClosedOrASwitchHidesThem) {
    MakeMenuScene();
    world.Step(1.0 / 60);
    ui->CloseSpecialMenu();
    EXPECT_TRUE(MenuFixture::Shown(ui->specialMenus).empty());
    ui->SpecialMenus("CoinsBar");
    // A name in the wrong case matches nothing and leaves the coins bar up, unlike SubMenu, where
    // an unknown name closes what is open.
    ui->SpecialMenus("coinsbar");
    EXPECT_EQ(MenuFixture::Shown(ui->specialMenus), Names{"CoinsBar"});
    ui->HideAll(); // menus only
    EXPECT_EQ(MenuFixture::Shown(ui->specialMenus), Names{"CoinsBar"});
    EXPECT_TRUE(ShownMenus().empty());

    // The pause screen hides the coins bar and heading and shows the pause button.
    ui->SwitchMenu("Pause");
    EXPECT_TRUE(MenuFixture::Shown(ui->specialMenus).empty());
    EXPECT_FALSE(Shown(ui->screenHeading));
    EXPECT_TRUE(Shown(ui->pauseButton));
}

TEST_F(SharedUITest, BackButtonStepsBackFromEachScreen) {
    MakeMenuScene();
    MakeGameplayScene();
    world.Step(1.0 / 60);
    struct Case {
        const char* from;
        const char* to;
    };
    // The last two rows have no previous screen: the back button leaves MainMenu and HUD where
    // they are.
    for (Case c :
         {Case{"ModeSelection", "MainMenu"}, Case{"CharacterSelection", "MainMenu"},
          Case{"LevelSelection", "CharacterSelection"}, Case{"MainMenu", "MainMenu"}, Case{"HUD", "HUD"}}) {
        SCOPED_TRACE(c.from);
        ui->SwitchMenu(c.from);
        ui->BackButton();
        EXPECT_TRUE(ui->GetActiveMenu(c.to));
    }

    // From the level-complete screen back to the menu scene, even with no index set before.
    ui->SetNextSceneIndex(5);
    ui->SwitchMenu("LevelComplete");
    ui->BackButton();
    EXPECT_EQ(ui->GetNextSceneIndex(), 1);
    EXPECT_TRUE(ui->GetActiveMenu("Loading"));
}

TEST_F(SharedUITest, SceneNamesMapToTheBuildOrder) {
    const char* names[] = {"MySplash", "MainMenu",       "ClassRoom", "DanceFloor",
                           "Library",  "SchoolCorridor", "Cafeteria", "SchoolExterior"};
    // Counting down makes each expected index differ from the one before, so a call that did
    // nothing would be noticed.
    for (int i = 7; i >= 0; --i) {
        ui->SetNextSceneIndex(std::string(names[i]));
        EXPECT_EQ(ui->GetNextSceneIndex(), i);
    }
    engine::LogCapture log;
    // Names are matched exactly, including case. For an unlisted one the index reads 0 afterwards,
    // whereas the out-of-range number below leaves the previous index in place.
    for (const char* unlisted : {"classroom", "", "Gym"}) {
        ui->SetNextSceneIndex(std::string(unlisted));
        EXPECT_EQ(ui->GetNextSceneIndex(), 0) << unlisted;
    }
    ui->SetNextSceneIndex(3);
    ui->SetNextSceneIndex(42); // no such scene
    EXPECT_EQ(ui->GetNextSceneIndex(), 3);
    EXPECT_TRUE(log.ContainsError("no scene named 'Gym'"));
}

TEST_F(SharedUITest, SwitchSceneLoadsTheChosenSceneTwoSecondsLater) {
    int loads = 0;
    // Counts loads, so that a second load of the same scene is noticed too; the active scene's
    // name alone would not tell.
    world.SetSceneLoader([&](engine::Scene&) { ++loads; });
    ui->SetNextSceneIndex(std::string("Library"));
    ui->SwitchScene();
    world.RunFor(1.0);
    // Asked again 1 s into the wait, this must neither restart the delay nor queue another load.
    ui->SwitchScene(); // the loading panel asking again while one waits
    ASSERT_TRUE(world.RunUntil([&] { return loads > 0; }, 3.0));
    // Loaded at the end of the first frame that reaches 2 s.
    EXPECT_GE(world.GetTime().time, 2.0 - 1e-6);
    EXPECT_LT(world.GetTime().time, 2.0 + 1.0 / 60);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().Name(), "Library");
    // Runs on to about 4.5 s. A load queued by the second request would have come at about 3 s and
    // made the count 2.
    world.RunFor(2.5);
    EXPECT_EQ(loads, 1);

    // The next switch loads again.
    ui->SetNextSceneIndex(1);
    ui->SwitchScene();
    // Just over the two-second delay. A second load here shows that the waiting state was cleared
    // by the first one.
    world.RunFor(2.05);
    EXPECT_EQ(loads, 2);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().Name(), "MainMenu");
}

} // namespace
