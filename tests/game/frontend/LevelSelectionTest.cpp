/*
 * Checks the level-selection screen against a catalogue and panels built in code, without shipped
 * content. SetUp() fills the catalogue with strings that differ per chapter and level, and Open()
 * stores a chapter and shows the screen. Entries() then turns ten buttons and locks into one
 * string that a test can compare. Rewards are driven by setting Callbacks::AdType and calling
 * Callbacks::RewardedAdWatched(), and the screen reacts to them only while it is shown. Progress
 * lives in GamePrefs, apart from the completed levels, which have a file of their own.
 */
#include "MenuFixture.h"

#include "engine/core/Log.h"
#include "engine/services/Device.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toast.h"
#include "game/ads/AdmobManager.h"
#include "game/ads/Callbacks.h"
#include "game/ads/RewardedAdsController.h"
#include "game/core/CompletedLevels.h"
#include "game/core/GamePrefs.h"
#include "game/frontend/LevelSelectionScript.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

using namespace game;
using Names = std::vector<std::string>;

namespace {

// Level l of chapter m takes scene (m + l) % 6, so chapter 2, level 9 gives 11 % 6 = 5,
// "DanceFloor". Tests repeat this formula for the scene they expect, so it must stay the same as
// in SetUp().
const char* const kScenes[] = {"ClassRoom", "SchoolCorridor", "SchoolExterior",
                               "Cafeteria", "Library",        "DanceFloor"};

class LevelSelectionTest : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        auto catalogue = std::make_shared<MissionObjectives>();
        // Texts and pictures differ per entry, so a screen that reads the wrong chapter or level
        // shows it. For m = 2, l = 1 they are "Pictures/Levels/c3l2", "Cafeteria" and "Objective
        // 2.1": the picture counts from 1, the objective from 0.
        for (int m = 0; m < 3; ++m) {
            MissionObjectives::Mode mode;
            for (int l = 0; l < 10; ++l)
                mode.levels.push_back(
                    {"Pictures/Levels/c" + std::to_string(m + 1) + "l" + std::to_string(l + 1),
                     kScenes[(m + l) % 6], "Objective " + std::to_string(m) + "." + std::to_string(l)});
            catalogue->modes.push_back(mode);
        }
        ui->levelsData.asset = catalogue;

        world.BeginBatch();
        engine::GameObject* ads = engine::GameObject::Create("Ads");
        ads->AddComponent<AdmobManager>();
        ads->AddComponent<RewardedAdsController>();
        ads->AddComponent<Callbacks>();
        world.EndBatch();

        menus = MakeMenuScene();
        // Menus() left this panel hidden, so the screen gets its ten entries here before a test
        // shows it for the first time.
        engine::GameObject* panel = menus->GetMenu("LevelSelection");
        world.BeginBatch();
        screen = panel->AddComponent<LevelSelectionScript>();
        for (int i = 0; i < 10; ++i) {
            engine::GameObject* entry = engine::GameObject::Create("Level " + std::to_string(i + 1), panel);
            engine::GameObject* render = engine::GameObject::Create("Render", entry);
            engine::RectTransform::Require(*render);
            render->AddComponent<engine::Image>();
            render->AddComponent<engine::Button>();
            // The child names from here on are looked up by path in the helpers below, such as
            // "Lock/Ad", so a rename has to be made in both places.
            engine::GameObject::Create("Completed", entry)->SetActive(false);
            engine::GameObject* lock = engine::GameObject::Create("Lock", entry);
            engine::GameObject::Create("Ad", lock);
            engine::GameObject* description = engine::GameObject::Create("LevelDescription", entry);
            engine::RectTransform::Require(*description);
            description->AddComponent<engine::Text>();
            // The position in this list is the level index that Entry(i) uses, so entries must be
            // added in level order.
            screen->mode.levelsTransforms.push_back(entry);
        }
        world.EndBatch();
        world.Step(1.0 / 60); // main menu
    }
    // AdType is static and outlives the world of one test. Left set, it would carry a pending
    // "UnlockLevel" into the next.
    void TearDown() override { Callbacks::AdType.reset(); }

    // The chapter is stored before the switch because the screen fills its entries when it is
    // shown. The detour through CharacterSelection hides the screen first, so a second Open()
    // shows it anew even if it was already up.
    void Open(int chapter) {
        GamePrefs::SetCurrentMode(chapter);
        ui->SwitchMenu("CharacterSelection");
        ui->SwitchMenu("LevelSelection");
    }
    engine::GameObject* Entry(int i) const { return screen->mode.levelsTransforms[size_t(i)].Get(); }
    engine::Button* Render(int i) const { return Entry(i)->Find("Render")->GetComponent<engine::Button>(); }
    bool LockShown(int i) const { return Entry(i)->Find("Lock")->ActiveSelf(); }
    // ActiveSelf() reads just the object's own flag, and the badge may be on under a hidden lock.
    // It counts as shown only together with its parent.
    bool BadgeShown(int i) const { return LockShown(i) && Entry(i)->Find("Lock/Ad")->ActiveSelf(); }
    // What each entry shows: 'P' playable, 'V' watch-video badge, 'L' locked.
    std::string Entries() const {
        std::string out;
        for (int i = 0; i < 10; ++i) {
            // A combination that fits none of the three states becomes '?', for example a button
            // that can be pressed under a lock without a badge. No expected string contains '?',
            // so such an entry fails the comparison.
            bool interactable = Render(i)->Interactable();
            out += interactable && !LockShown(i)                     ? 'P'
                   : interactable && BadgeShown(i)                   ? 'V'
                   : !interactable && LockShown(i) && !BadgeShown(i) ? 'L'
                                                                     : '?';
        }
        return out;
    }

    MenusManager* menus = nullptr;
    LevelSelectionScript* screen = nullptr;
};

TEST_F(LevelSelectionTest, AFreshInstallOpensChapters1And2AndTheFirstLevelOfChapter3) {
    struct Case {
        int chapter;
        const char* entries;
    };
    // In chapter index 2 one level is open at the start: level 1 is playable, level 2 carries the
    // badge and the other eight are locked.
    for (Case c : {Case{0, "PPPPPPPPPP"}, Case{1, "PPPPPPPPPP"}, Case{2, "PVLLLLLLLL"}}) {
        SCOPED_TRACE(c.chapter);
        Open(c.chapter);
        EXPECT_EQ(Entries(), c.entries);
        for (int i = 0; i < 10; ++i) {
            std::string suffix = std::to_string(c.chapter) + "." + std::to_string(i);
            EXPECT_EQ(Entry(i)->Find("LevelDescription")->GetComponent<engine::Text>()->text,
                      "Objective " + suffix);
            EXPECT_EQ(Entry(i)->Find("Render")->GetComponent<engine::Image>()->Sprite(),
                      "Pictures/Levels/c" + std::to_string(c.chapter + 1) + "l" + std::to_string(i + 1));
        }
    }
}

TEST_F(LevelSelectionTest, TheBadgeAsksForAVideoAndWithoutOneOnlyShowsTheToast) {
    Open(2);
    // Index 1 is the entry with the badge. The request is recorded in AdType although no video can
    // be shown, so the toast and the unchanged count are what tell the two outcomes apart.
    Render(1)->Click();
    EXPECT_EQ(Callbacks::AdType, "UnlockLevel");
    EXPECT_EQ(engine::Toast::Current(), "Rewarded Video Is Not Available");
    // The stored value is a count of open levels, not an index: 1 means that just level 1 is open.
    EXPECT_EQ(GamePrefs::Mode2UnlockLevel(), 1);
    EXPECT_EQ(Entries(), "PVLLLLLLLL");
    EXPECT_TRUE(ui->GetActiveMenu("LevelSelection"));

    // Any other locked entry does nothing.
    Render(4)->Click();
    EXPECT_TRUE(ui->GetActiveMenu("LevelSelection"));
    // Had the press been taken, the stored level would now be 4.
    EXPECT_EQ(GamePrefs::CurrentLevel(), 0);

    world.RunFor(2.05); // the toast is short
    EXPECT_EQ(engine::Toast::Current(), "");
}

TEST_F(LevelSelectionTest, AWatchedVideoOpensTheBadgedLevelAndMovesTheBadge) {
    Open(2);
    // Takes the place of pressing the badge and watching the video: the reward is matched to its
    // purpose by this string.
    Callbacks::AdType = "UnlockLevel";
    Callbacks::RewardedAdWatched();
    EXPECT_EQ(GamePrefs::Mode2UnlockLevel(), 2);
    // With a count of 2, indices 0 and 1 are playable and the badge sits on index 2, the first one
    // still closed.
    EXPECT_EQ(Entries(), "PPVLLLLLLL");
    EXPECT_EQ(screen->TotalUnlockLevels(), 2);

    // Each refresh leaves one action per button: one press, one level.
    for (int i = 0; i < 5; ++i)
        screen->LevelsBtnUISettings();
    Render(1)->Click();
    EXPECT_EQ(GamePrefs::CurrentLevel(), 1);
    // (2 + 1) % 6 = 3, so the scene is "Cafeteria".
    EXPECT_EQ(ui->GetNextSceneIndex(), SharedUI::SceneIndexOf(kScenes[(2 + 1) % 6]));
    EXPECT_FALSE(menus->GetMenu("LevelSelection")->ActiveSelf());
    EXPECT_TRUE(ui->GetActiveMenu("Loading"));
}

TEST_F(LevelSelectionTest, NineOpenLevelsLeaveTheBadgeOnTheLastAndTenLeaveNone) {
    // The count is written before Open(), so the screen already shows nine open levels (indices 0
    // to 8) and the badge on index 9. One more reward makes the count 10 and leaves no entry for
    // the badge.
    GamePrefs::SetMode2UnlockLevel(9);
    Open(2);
    EXPECT_EQ(Entries(), "PPPPPPPPPV");
    Callbacks::AdType = "UnlockLevel";
    Callbacks::RewardedAdWatched();
    EXPECT_EQ(Entries(), "PPPPPPPPPP");
    EXPECT_EQ(GamePrefs::Mode2UnlockLevel(), 10);
    // A repeated reward opens no eleventh level.
    Callbacks::RewardedAdWatched();
    EXPECT_EQ(GamePrefs::Mode2UnlockLevel(), 10);
}

TEST_F(LevelSelectionTest, AVideoThatEndsWhileTheScreenIsHiddenUnlocksNothing) {
    Open(2);
    ui->SwitchMenu("CharacterSelection");
    Callbacks::AdType = "UnlockLevel";
    Callbacks::RewardedAdWatched();
    // Hiding the screen ends its subscription to the reward, so the count keeps its starting
    // value.
    EXPECT_EQ(GamePrefs::Mode2UnlockLevel(), 1);
    // Shown again, it is subscribed once, not twice.
    ui->SwitchMenu("LevelSelection");
    // AdType still holds "UnlockLevel" from above, so this call is a full reward, now with the
    // screen listening.
    Callbacks::RewardedAdWatched();
    EXPECT_EQ(GamePrefs::Mode2UnlockLevel(), 2);
    // With two subscriptions one video would open two levels, and the count above would be 3.
    EXPECT_EQ(Callbacks::OnRewardLevel.Count(), 1u);
}

TEST_F(LevelSelectionTest, ALevelButtonWritesTheLevelAndLoadsItsSceneBehindTheLoadingPanel) {
    for (int chapter : {0, 1, 2}) {
        for (int level : {0, 9}) {
            // Level 10 of chapter 3 is locked on a fresh install, so its button would load
            // nothing. That leaves five presses, the last being chapter 2, level 0.
            if (chapter == 2 && level == 9)
                continue;
            SCOPED_TRACE(testing::Message() << chapter << "/" << level);
            Open(chapter);
            Render(level)->Click();
            EXPECT_EQ(GamePrefs::CurrentLevel(), level);
            EXPECT_EQ(GamePrefs::CurrentMode(), chapter);
            EXPECT_EQ(ui->GetNextSceneIndex(), SharedUI::SceneIndexOf(kScenes[(chapter + level) % 6]));
            EXPECT_EQ(ShownMenus(), Names{"Loading"});
        }
    }
    // The Loading panel here is a bare object with no animation to reach a loading point, so the
    // test calls SwitchScene() itself. The load follows 2 s later, which 2.05 s covers.
    ui->SwitchScene();
    world.RunFor(2.05);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().Name(), kScenes[2]); // the last one pressed
}

TEST_F(LevelSelectionTest, ABrokenCatalogueIsLoggedAndNothingLoads) {
    // This catalogue has no chapters at all, so both showing the screen and pressing a level ask
    // for something that does not exist.
    ui->levelsData.asset = std::make_shared<MissionObjectives>();
    engine::LogCapture log;
    Open(0);
    EXPECT_TRUE(log.ContainsError("the levels catalogue has no chapter 0"));
    Render(3)->Click();
    EXPECT_TRUE(log.ContainsError("the levels catalogue has no level 3 in chapter 0"));
    EXPECT_FALSE(ui->GetActiveMenu("Loading"));
}

} // namespace

TEST_F(LevelSelectionTest, CompletedLevelsShowTheirMarkAndTheRecordSurvivesARestart) {
    // The data folder is a setting of the device, not of the world, so the old one is kept here
    // and put back at the end.
    const std::filesystem::path before = engine::Device::DataFolder();
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "schoolday-completed-test";
    // Removes what an interrupted earlier run may have left, since the record must start empty.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    engine::Device::SetDataFolder(folder);
    engine::LogCapture log;
    {
        CompletedLevels done; // a fresh data folder: nothing completed
        done.MarkCompleted(0, 1);
        done.MarkCompleted(2, 0);
        done.MarkCompleted(0, 1);   // once is enough
        done.MarkCompleted(0, 100); // no such level: refused
        EXPECT_TRUE(log.ContainsError("CompletedLevels: no chapter 0 level 100 to mark"));
    }
    std::ifstream saved(folder / CompletedLevels::kFileName);
    std::stringstream text;
    text << saved.rdbuf();
    // One "chapter level" pair per line, both counted from 0, in the order they were marked. The
    // repeated mark and the refused one add no line.
    EXPECT_EQ(text.str(), "0 1\n2 0\n");
    // A damaged line is reported and left out; the rest is kept.
    std::ofstream(folder / CompletedLevels::kFileName, std::ios::app) << "1 x\n-3 2\n1 4 5\n1 7\n";

    // The level list of this run reads the record when it is first shown.
    const auto marks = [&] {
        std::string out;
        for (int i = 0; i < 10; ++i)
            out += Entry(i)->Find("Completed")->ActiveSelf() ? 'C' : '.';
        return out;
    };
    Open(0);
    EXPECT_EQ(marks(), ".C........");
    Open(1);
    // The mark comes from "1 7", the good line after the damaged ones, so reading goes on past an
    // error.
    EXPECT_EQ(marks(), ".......C..");
    Open(2);
    EXPECT_EQ(marks(), "C.........");
    for (int line : {3, 4, 5})
        EXPECT_TRUE(log.ContainsError("completed.txt line " + std::to_string(line) +
                                      " is not a chapter and a level; left out"))
            << line;
    engine::Device::SetDataFolder(before);
    std::filesystem::remove_all(folder);
}
