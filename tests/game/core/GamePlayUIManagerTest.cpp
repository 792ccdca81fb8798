/*
 * Exercises the in-level screens: the typed objective, the task line, pause and resume, the
 * buttons on the result screens and the HUD controls. Most tests call Play to bring a level to the
 * point where the HUD is up, then press a button and check which panel shows, which scene is
 * queued and what was saved. Time matters in several of them, so they advance the world by exact
 * steps to land just before and just after a delay ends.
 */
#include "LevelFixture.h"

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Image.h"
#include "game/ads/AdmobManager.h"

using namespace game;
using leveltest::LevelFixture;

namespace {

class GamePlayUIManagerTest : public LevelFixture {
protected:
    // Brings a level of the ClassRoom to running play. The level is saved before the scene is
    // entered, since entering sets it up, and the last step lets the first task's text appear.
    void Play(int level = 0) {
        GamePrefs::SetCurrentLevel(level);
        Enter("ClassRoom");
        ui->OkBtnClicked(nullptr);
        world.Step(1.0 / 60);
    }
    Controls& Hud() { return *ui->controls; }
};

} // namespace

TEST_F(GamePlayUIManagerTest, TheObjectiveIsTypedOneCharacterEvery30Milliseconds) {
    Enter("ClassRoom"); // the catalogue's objective is "Go"
    engine::Text* text = ui->objectiveText.Get();
    EXPECT_TRUE(Shown("ObjectivesScreen"));
    // The first character shows at once and the next is due 0.03 seconds later. One frame is 0.017
    // seconds, too early; two are 0.033, so "Go" is complete after the second.
    EXPECT_EQ(text->text, "G");
    world.Step(1.0 / 60); // 0.017 s later
    EXPECT_EQ(text->text, "G");
    world.Step(1.0 / 60); // 0.033 s later
    EXPECT_EQ(text->text, "Go");

    // A multi-byte character is appended whole; the text adds to what is shown.
    shared->levelsData->modes[0].levels[0].levelObjective = "上课";
    ui->ShowObjectives();
    EXPECT_EQ(text->text, "Go上");
    world.RunFor(0.03);
    EXPECT_EQ(text->text, "Go上课");
}

TEST_F(GamePlayUIManagerTest, TasksAdvanceOneAtATimeAndStayOnTheLast) {
    Play(); // tasks "Sit down", "Listen", "Answer"; play shows the first
    EXPECT_EQ(TaskText(), "Sit down");
    // The wait is 0.5 seconds, so the old task still stands at 0.45 and the next one shows by
    // 0.55.
    Hud().SetCurrentTask(0.5f);
    world.RunFor(0.45);
    EXPECT_EQ(TaskText(), "Sit down");
    world.RunFor(0.1);
    EXPECT_EQ(TaskText(), "Listen");
    // The first round reaches the last of the three tasks. The second asks for one more, and the
    // text must stay on "Answer" rather than run past the end of the list.
    for (const char* want : {"Answer", "Answer"}) {
        Hud().SetCurrentTask(0.0f);
        world.Step(1.0 / 60);
        EXPECT_EQ(TaskText(), want);
    }

    // A jump shows that task at once; the number used is the one current when the wait ends.
    Hud().SetCurrentTaskNo(1);
    world.Step(1.0 / 60);
    EXPECT_EQ(TaskText(), "Listen");
    // With task 1 shown, a number fixed at the time of this call would lead to task 2, "Answer".
    // The jump to 0 comes first, so the advance goes from 0 to 1 and shows "Listen".
    Hud().SetCurrentTask(0.3f);
    Hud().SetCurrentTaskNo(0);
    world.Step(1.0 / 60);
    EXPECT_EQ(TaskText(), "Sit down");
    world.RunFor(0.3);
    EXPECT_EQ(TaskText(), "Listen");

    // A task asked for while the HUD is hidden still arrives.
    ui->CloseMenu("HUD");
    Hud().SetCurrentTask(0.1f);
    world.RunFor(0.15);
    EXPECT_EQ(TaskText(), "Answer");
}

TEST_F(GamePlayUIManagerTest, PauseRemembersThePanelToReturnTo) {
    Play();
    ui->PauseBtnClicked();
    EXPECT_TRUE(Shown("Pause"));
    EXPECT_TRUE(manager->gamePauseFlag);
    EXPECT_EQ(ui->LastPanelName(), "HUD");
    ui->PauseScreenBtnClicked("Resume");
    EXPECT_TRUE(Shown("HUD"));
    EXPECT_TRUE(manager->IsGameReadyToPlay());

    shared->SwitchMenu("DialoguesPanel");
    ui->PauseBtnClicked();
    EXPECT_EQ(ui->LastPanelName(), "DialoguesPanel");
    ui->PauseBtnClicked(); // nothing of the three shown: remembered panel kept
    EXPECT_EQ(ui->LastPanelName(), "DialoguesPanel");
    ui->PauseScreenBtnClicked("Resume");
    EXPECT_TRUE(Shown("DialoguesPanel"));
    EXPECT_FALSE(Shown("HUD"));
}

TEST_F(GamePlayUIManagerTest, ResumeInACustomTaskHidesEveryMenuAndShowsTheTutorialCanvas) {
    Play();
    engine::GameObject* coinsBar = engine::GameObject::Create("CoinsBar", shared->GetGameObject());
    // Hidden beforehand, so that finding it shown later can only come from the pause and resume.
    coinsBar->SetActive(false);
    shared->specialMenus = {{"CoinsBar", coinsBar}};
    manager->currentLevel->SetCustomTaskFlag(true);
    ui->PauseBtnClicked();
    ui->PauseScreenBtnClicked("Resume");
    for (const char* panel : {"HUD", "Pause", "DialoguesPanel"})
        EXPECT_FALSE(Shown(panel)) << panel;
    EXPECT_TRUE(coinsBar->ActiveSelf());
    EXPECT_TRUE(manager->currentLevel->playArea->Find("TutorialCanvas")->ActiveSelf());

    // Once the tutorial is saved as done, Resume must leave its canvas alone. The canvas is hidden
    // by hand first, because the earlier Resume had shown it.
    GamePrefs::SetBool("Tutorial", true);
    manager->currentLevel->playArea->Find("TutorialCanvas")->SetActive(false);
    ui->PauseBtnClicked();
    ui->PauseScreenBtnClicked("Resume");
    EXPECT_FALSE(manager->currentLevel->playArea->Find("TutorialCanvas")->ActiveSelf());
}

TEST_F(GamePlayUIManagerTest, ResultScreenButtonsLoadTheRightLevelScene) {
    struct Case {
        const char* screen;
        const char* button;
        int mode, level; // saved before the click
        int wantScene, wantMode, wantLevel;
    };
    // Catalogue: odd levels play in the Library (build index 4), even ones in the ClassRoom (2).
    const Case cases[] = {
        {"complete", "Next", 0, 3, 4, 0, 3}, {"complete", "Replay", 0, 3, 2, 0, 2},
        {"complete", "Home", 0, 3, 1, 0, 3}, {"complete", "", 0, 3, 1, 0, 3},
        {"fail", "Replay", 1, 5, 4, 1, 5},   {"fail", "Home", 1, 5, 1, 1, 5},
        {"pause", "Replay", 2, 6, 2, 2, 6},  {"pause", "Home", 2, 6, 1, 2, 6},
    };
    Play();
    for (const Case& c : cases) {
        GamePrefs::SetCurrentMode(c.mode);
        GamePrefs::SetCurrentLevel(c.level);
        // 7 is not the answer in any row, so a button that sets no scene is noticed.
        shared->SetNextSceneIndex(7);
        shared->SwitchMenu("HUD");
        // Time is stopped before the click to show who restarts it: the complete and fail buttons
        // set the scale back to 1, while the pause buttons leave it at 0.
        engine::Time::SetTimeScale(0.0f);
        std::string screen = c.screen;
        if (screen == "complete")
            ui->GameCompleteScreenBtnClicked(c.button);
        else if (screen == "fail")
            ui->GameOverScreenBtnClicked(c.button);
        else
            ui->PauseScreenBtnClicked(c.button);
        const std::string what = screen + " " + c.button;
        EXPECT_EQ(shared->GetNextSceneIndex(), c.wantScene) << what;
        EXPECT_TRUE(shared->GetActiveMenu("Loading")) << what;
        EXPECT_EQ(GamePrefs::CurrentMode(), c.wantMode) << what;
        EXPECT_EQ(GamePrefs::CurrentLevel(), c.wantLevel) << what;
        EXPECT_EQ(engine::Time::TimeScale(), screen == "pause" ? 0.0f : 1.0f) << what;
        engine::Time::SetTimeScale(1.0f);
    }
}

TEST_F(GamePlayUIManagerTest, ReplayAfterTheLastLevelOfAChapterReplaysThatLevel) {
    // Chapter 1 level 10 completed: the progression wraps to chapter 2 level 1.
    GamePrefs::SetCurrentLevel(9);
    // The level file has to exist before the scene is entered, because entering loads it. Index 9
    // is odd, so the level belongs to the Library.
    Write("Resources/Levels/Chapter 1/Library/Level9", leveltest::Level("Level9", {"Last"}));
    Enter("Library");
    ui->OkBtnClicked(nullptr);
    manager->GameComplete(0.0f);
    world.Step(1.0 / 60);
    ASSERT_TRUE(Shown("LevelComplete"));
    EXPECT_EQ(GamePrefs::CurrentMode(), 1);
    EXPECT_EQ(GamePrefs::CurrentLevel(), 0);
    // Stepping back from level 0 of chapter 2 has to cross into the chapter before and land on its
    // last level, index 9, not on -1.
    ui->GameCompleteScreenBtnClicked("Replay");
    EXPECT_EQ(GamePrefs::CurrentMode(), 0);
    EXPECT_EQ(GamePrefs::CurrentLevel(), 9);
    EXPECT_EQ(shared->GetNextSceneIndex(), 4);
}

TEST_F(GamePlayUIManagerTest, ActionButtonPictureAndMeleeHud) {
    Play();
    engine::LogCapture log;
    Hud().SetActionBtnSprite(ActionType::Sit);
    EXPECT_EQ(Hud().actionBtn->GetComponent<engine::Image>()->Sprite(), "Pictures/Sit");
    // No action has this number. It is logged and the button keeps the picture it had.
    Hud().SetActionBtnSprite(ActionType(7));
    EXPECT_TRUE(log.Contains("Not a right action: 7"));
    EXPECT_EQ(Hud().actionBtn->GetComponent<engine::Image>()->Sprite(), "Pictures/Sit");
    Hud().EnableActionBtn(true);
    EXPECT_TRUE(Hud().actionBtn->ActiveSelf());

    Hud().EnableMeleeHud(true);
    EXPECT_FALSE(Hud().sprintBtn->ActiveSelf());
    EXPECT_FALSE(Hud().currentTaskUI->ActiveSelf());
    Hud().EnableMeleeHud(false);
    EXPECT_TRUE(Hud().sprintBtn->ActiveSelf());
    EXPECT_TRUE(Hud().currentTaskUI->ActiveSelf());
}

TEST_F(GamePlayUIManagerTest, ResultButtonsAskForTheInterstitialOnceChapter1HasThreeLevels) {
    Play();
    auto* ads = engine::GameObject::Create("Ads")->AddComponent<AdmobManager>();
    struct Case {
        int unlocked; // "mode0_UnlockLevel"
        bool asks;
    };
    // The limit includes 3 itself: with 3 levels unlocked the advert is requested, with 2 it is
    // not.
    for (Case c : {Case{10, true}, Case{3, true}, Case{2, false}, Case{0, false}}) {
        GamePrefs::SetMode0UnlockLevel(c.unlocked);
        for (const char* button : {"Next", "Replay", "Home"}) {
            // The request counter keeps running through the whole test, so each click is judged by
            // the difference it makes.
            int before = ads->InterstitialRequests();
            ui->GameCompleteScreenBtnClicked(button);
            EXPECT_EQ(ads->InterstitialRequests() - before, c.asks ? 1 : 0)
                << "complete " << button << " " << c.unlocked;
            if (std::string(button) != "Next") {
                before = ads->InterstitialRequests();
                ui->GameOverScreenBtnClicked(button);
                EXPECT_EQ(ads->InterstitialRequests() - before, c.asks ? 1 : 0)
                    << "fail " << button << " " << c.unlocked;
            }
        }
    }
}

TEST_F(GamePlayUIManagerTest, TheCancelKeyPausesAndResumes) {
    Play();
    ASSERT_TRUE(Shown("HUD"));
    // The button is held for one frame and released for another. Without the released frame, the
    // second press would look like the first one still being held.
    auto press = [&] {
        engine::Input::SetButton("Cancel", true);
        world.Step(1.0 / 60);
        engine::Input::SetButton("Cancel", false);
        world.Step(1.0 / 60);
    };
    press();
    EXPECT_TRUE(Shown("Pause"));
    EXPECT_TRUE(manager->gamePauseFlag);
    press();
    EXPECT_TRUE(Shown("HUD"));
    EXPECT_TRUE(manager->IsGameReadyToPlay());
}
