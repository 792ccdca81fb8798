// Starts the shipped game at the splash scene and goes through the menus as a
// player would: loading screen, main menu, chapter, character, level.

#include "support/ShippedGameTest.h"

#include "engine/audio/Audio.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/serialize/Resources.h"
#include "engine/services/Device.h"
#include "engine/services/SandboxAdCreative.h"
#include "engine/services/SandboxAdNetwork.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toast.h"
#include "game/GameTypes.h"
#include "game/ads/AdmobManager.h"
#include "game/ads/Callbacks.h"
#include "game/ads/RewardedAdsController.h"
#include "game/core/GameManager.h"
#include "game/core/GamePrefs.h"
#include "game/frontend/LevelSelectionScript.h"
#include "game/frontend/MenusManager.h"
#include "game/frontend/SharedUI.h"
#include "game/frontend/SoundController.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

using namespace game;

namespace {

// Length of one simulated frame; the upper time limits below are given in frames.
constexpr double kFrame = 1.0 / 60;

// Offers two ways to press: Click() finds a button by its name, Press() goes through the pointer
// at an object's place on the screen. The second is needed for the level entries, whose buttons
// are all called "Render".
class MenuFlowTest : public testing_support::ShippedGameTest {
protected:
    ::testing::AssertionResult Click(const std::string& name) {
        // Runs a frame before the lookup, so that what the previous press changed has been through
        // an update.
        world.Step(kFrame);
        if (!engine::EventSystem::Current().ClickButton(name))
            return ::testing::AssertionFailure() << "no button " << name << " to press";
        return ::testing::AssertionSuccess();
    }
    // Presses and releases the pointer on an object's rect.
    void Press(engine::GameObject* object) {
        auto* rect = object->GetComponent<engine::RectTransform>();
        // A failed assertion in a helper leaves just the helper, not the test; the failure is
        // recorded and the caller goes on.
        ASSERT_NE(rect, nullptr);
        glm::vec2 at = rect->GetScreenRect().Center();
        engine::EventSystem::Current().PointerDown(at.x, at.y);
        engine::EventSystem::Current().PointerUp(at.x, at.y);
    }

    // Looked up again on each call, because the menu manager belongs to the menu scene. It may be
    // used only while that scene is loaded.
    LevelSelectionScript* LevelScreen() {
        return SharedUI::Instance->menuUIManager->GetMenu("LevelSelection")
            ->GetComponent<LevelSelectionScript>();
    }
    // Counts from 0, so Entry(1) is level 2.
    engine::GameObject* Entry(int level) { return LevelScreen()->mode.levelsTransforms[size_t(level)].Get(); }
};

TEST_F(MenuFlowTest, TheSplashShowsLoadingAndOpensTheMainMenuTwoSecondsAfterTheLoadingPoint) {
    ASSERT_EQ(Scene(), "MySplash");
    SharedUI* ui = SharedUI::Instance;
    ASSERT_NE(ui, nullptr);
    EXPECT_TRUE(ui->GetActiveMenu("Loading"));
    EXPECT_NE(GameManager::Instance.Get(), nullptr);
    EXPECT_NE(AdmobManager::Instance.Get(), nullptr);
    EXPECT_NE(RewardedAdsController::Instance.Get(), nullptr);
    ASSERT_NE(SoundController::Instance.Get(), nullptr);
    ASSERT_NE(ui->levelsData.Get(), nullptr);

    // The loading animation reaches its loading point after 0.5 s; the scene
    // loads 2 s later.
    double took = WaitForScene("MainMenu");
    // 0.5 s to the loading point plus 2 s make 2.5 s. The small allowance covers rounding in the
    // summed frame times, and two frames on top put the upper limit at about 2.533 s.
    EXPECT_GE(took, 2.5 - 1e-6);
    EXPECT_LE(took, 2.5 + 2 * kFrame);

    // The run-long objects came along; the menu scene opens on the main menu.
    world.Step(kFrame);
    // The pointer was taken in the splash scene, so equality shows that the same object came
    // through the load and was not created again.
    EXPECT_EQ(SharedUI::Instance.Get(), ui);
    ASSERT_NE(ui->menuUIManager.Get(), nullptr);
    EXPECT_TRUE(ui->GetActiveMenu("MainMenu"));
    EXPECT_FALSE(ui->GetActiveMenu("Loading"));
    EXPECT_EQ(ui->screenHeading->GetComponentInChildren<engine::Text>(true)->text, "主菜单");
    EXPECT_TRUE(ui->specialMenus.at(0).menu->ActiveSelf()); // the coins bar
    EXPECT_TRUE(SoundController::Instance->bgAudioSource->IsPlaying());
    EXPECT_EQ(SoundController::Instance->bgAudioSource->clip.path, "Sounds/mainMenuMusic");

    // Nothing loads again while the menu is shown.
    world.RunFor(3.0);
    EXPECT_EQ(Scene(), "MainMenu");
    EXPECT_TRUE(ui->GetActiveMenu("MainMenu"));
}

TEST_F(MenuFlowTest, FromTheMainMenuToALevelOfChapter3OnAFreshInstall) {
    WaitForScene("MainMenu");
    SharedUI* ui = SharedUI::Instance;
    ASSERT_TRUE(Click("Play"));
    EXPECT_TRUE(ui->GetActiveMenu("ModeSelection"));
    ASSERT_TRUE(Click("Chapter 3"));
    // "Chapter 3" on the button is stored as index 2.
    EXPECT_EQ(GamePrefs::CurrentMode(), 2);
    EXPECT_TRUE(ui->GetActiveMenu("CharacterSelection"));
    EXPECT_EQ(ui->screenHeading->GetComponentInChildren<engine::Text>(true)->text, "角色的选择");
    ASSERT_TRUE(Click("Play"));
    ASSERT_TRUE(ui->GetActiveMenu("LevelSelection"));
    EXPECT_EQ(ui->screenHeading->GetComponentInChildren<engine::Text>(true)->text, "关卡选择");

    // Level 1 open, level 2 with the badge, the others locked.
    const auto& levels = ui->levelsData->modes[2].levels;
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        auto* render = Entry(i)->Find("Render")->GetComponent<engine::Button>();
        // Two buttons can be pressed: index 0 starts its level, index 1 asks for the video. The
        // lock covers index 1 and above, and the badge lies on index 1 alone.
        EXPECT_EQ(render->Interactable(), i < 2);
        EXPECT_EQ(Entry(i)->Find("Lock")->ActiveSelf(), i > 0);
        EXPECT_EQ(Entry(i)->Find("Lock/Ad")->ActiveInHierarchy(), i == 1);
        EXPECT_EQ(Entry(i)->Find("LevelDescription")->GetComponent<engine::Text>()->text,
                  levels[size_t(i)].levelObjective);
    }

    // The badge plays the sandbox network's spot; watched to its end, it
    // unlocks level 2 and moves the badge to level 3.
    ASSERT_TRUE(AdmobManager::Instance->IsRewardedAdReady());
    Press(Entry(1)->Find("Render"));
    EXPECT_EQ(Callbacks::AdType, "UnlockLevel");
    engine::SandboxAdCreative* spot = world.Service<engine::SandboxAdNetwork>().Showing();
    ASSERT_TRUE(spot);
    // Playing the spot to its end does not yet unlock anything: the count is still 1 here. It
    // becomes 2 after the close button is pressed and two frames have run.
    world.RunFor(5.1, kFrame);
    EXPECT_EQ(GamePrefs::Mode2UnlockLevel(), 1);
    ASSERT_TRUE(engine::EventSystem::Current().ClickButton(engine::SandboxAdCreative::CloseButtonName));
    world.Step(kFrame);
    world.Step(kFrame);
    EXPECT_EQ(GamePrefs::Mode2UnlockLevel(), 2);
    EXPECT_TRUE(Entry(1)->Find("Render")->GetComponent<engine::Button>()->Interactable());
    EXPECT_TRUE(Entry(2)->Find("Lock/Ad")->ActiveInHierarchy());
    EXPECT_FALSE(world.Service<engine::SandboxAdNetwork>().Showing());

    // Back, and in again.
    world.Step(kFrame);
    ASSERT_TRUE(engine::EventSystem::Current().ClickButton("BackButton"));
    EXPECT_TRUE(ui->GetActiveMenu("CharacterSelection"));
    ASSERT_TRUE(Click("Play"));

    // Level 1: its scene loads behind the loading panel.
    Press(Entry(0)->Find("Render"));
    // Level 2 was unlocked above, yet the stored level is 0: it follows the entry pressed, not the
    // latest one opened.
    EXPECT_EQ(GamePrefs::CurrentLevel(), 0);
    EXPECT_TRUE(ui->GetActiveMenu("Loading"));
    // A copy of the name, so the wait below does not depend on the catalogue staying in place
    // while scenes change.
    const std::string scene = levels[0].levelSceneName;
    EXPECT_EQ(ui->GetNextSceneIndex(), SharedUI::SceneIndexOf(scene));
    double took = WaitForScene(scene);
    // The same loading panel and delay as at the splash, hence the same limits.
    EXPECT_GE(took, 2.5 - 1e-6);
    EXPECT_LE(took, 2.5 + 2 * kFrame);
    EXPECT_EQ(SharedUI::Instance.Get(), ui);
}

TEST_F(MenuFlowTest, TheCornerButtonsOpenTheSettingsAndExitPopups) {
    WaitForScene("MainMenu");
    SharedUI* ui = SharedUI::Instance;
    ASSERT_TRUE(Click("SettingButton"));
    EXPECT_TRUE(ui->GetActiveSubMenu("Setting"));
    // The level before the press is checked as well, so the 4 below must come from the "High"
    // button.
    EXPECT_EQ(engine::Device::QualityLevel(), 3);
    ASSERT_TRUE(Click("High"));
    EXPECT_EQ(engine::Device::QualityLevel(), 4);
    ASSERT_TRUE(Click("Back"));
    EXPECT_FALSE(ui->GetActiveSubMenu("Setting"));
    EXPECT_TRUE(ui->GetActiveMenu("MainMenu"));

    ASSERT_TRUE(Click("ExitButton"));
    EXPECT_TRUE(ui->GetActiveSubMenu("Exit"));
    ASSERT_TRUE(Click("OK")); // "Stay"
    EXPECT_FALSE(ui->GetActiveSubMenu("Exit"));
    EXPECT_TRUE(ui->GetActiveMenu("MainMenu"));
    // Quitting is recorded as a request, which lets the test go on and tell "Stay" from "Quit".
    EXPECT_FALSE(engine::Device::QuitRequested());
    // "OK" closed the popup, so it has to be opened again before "Quit" can be pressed.
    ASSERT_TRUE(Click("ExitButton"));
    ASSERT_TRUE(Click("Quit"));
    EXPECT_TRUE(engine::Device::QuitRequested());
}

TEST_F(MenuFlowTest, TheShippedCatalogueHasThreeChaptersOfTenLevelsInEverySceneOfTheGame) {
    // The loader returns an untyped pointer. The cast is valid because the type asked for by
    // typeid is the one cast to, and a null result stays null for the check that follows.
    auto catalogue = std::static_pointer_cast<MissionObjectives>(
        engine::Resources::LoadData("Data/levelsData", typeid(MissionObjectives)));
    ASSERT_NE(catalogue, nullptr);
    ASSERT_EQ(catalogue->modes.size(), 3u);
    std::set<std::string> used;
    for (size_t m = 0; m < 3; ++m) {
        // Exactly ten, asserted before the inner loop indexes up to 9.
        ASSERT_EQ(catalogue->modes[m].levels.size(), 10u) << m;
        for (size_t l = 0; l < 10; ++l) {
            const auto& level = catalogue->modes[m].levels[l];
            SCOPED_TRACE(level.levelRender);
            int index = SharedUI::SceneIndexOf(level.levelSceneName);
            // Indices 0 and 1 are the splash and the main menu, which cannot be played as levels.
            EXPECT_GE(index, 2) << level.levelSceneName; // a gameplay scene
            used.insert(level.levelSceneName);
            EXPECT_FALSE(level.levelObjective.empty());
            EXPECT_EQ(level.levelRender,
                      "Pictures/Levels/c" + std::to_string(m + 1) + "l" + std::to_string(l + 1));
            // The catalogue stores the picture without content folder or extension, so both are
            // added to find the file: chapter 1, level 1 is Pictures/Levels/c1l1.png.
            EXPECT_TRUE(std::filesystem::exists(std::string(SCHOOLDAY_CONTENT_DIR) + "/" + level.levelRender +
                                                ".png"));
        }
    }
    // The set keeps a scene once however many levels use it, so 30 levels must come down to six
    // different scenes.
    EXPECT_EQ(used.size(), 6u);
}

} // namespace
