// The pause and result screens of the shipped gameplay scenes lie above the
// buttons of an activity, which sit on the level's own canvas.

#include "tests/game/core/ShippedLevelsFixture.h"

#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"

#include <string>

using namespace game;

namespace {

using ResultScreensCoverActivitiesTest = testing_support::ShippedLevelsFixture;

// Counts go itself as inside, and gives false for a null go or when the walk passes the root.
bool Within(engine::GameObject* go, const engine::GameObject* ancestor) {
    for (; go; go = go->Parent())
        if (go == ancestor)
            return true;
    return false;
}

// One case to play: mode and level counted from zero, the object to walk to, and the name of the
// button that the activity then shows.
struct Activity {
    int mode, level;
    const char* spot;
    const char* button;
};

} // namespace

TEST_F(ResultScreensCoverActivitiesTest, APressWhereAnActivityButtonSitsReachesTheScreenShownAboveIt) {
    // The basketball match in the school yard and the dance on the dance floor.
    for (Activity a : {Activity{1, 3, "MatchSpot", "ThrowBtn"}, Activity{1, 5, "DanceSpot", "DanceBtn"}}) {
        // Mode 1 with level 3 is chapter 2 level 4, as the trace text prints it.
        GamePrefs::SetCurrentMode(a.mode);
        GamePrefs::SetCurrentLevel(a.level);
        const std::string scene = Catalogue(a.mode, a.level).levelSceneName;
        SCOPED_TRACE(scene + " chapter " + std::to_string(a.mode + 1) + " level " +
                     std::to_string(a.level + 1));
        world.LoadScene(scene);
        world.Step(1.0 / 60);
        world.Step(1.0 / 60);
        ASSERT_TRUE(Click("OkBtn", 10.0));
        ASSERT_TRUE(WalkTo(a.spot));
        PressAction();
        auto& events = engine::EventSystem::Current();
        // The button appears only some time after the action press, so the test waits up to 8 s
        // for it to become reachable.
        ASSERT_TRUE(world.RunUntil(
            [&] {
                auto b = events.FindButtonByName(a.button);
                return b && b->reachable;
            },
            8.0));
        // The place and the button are taken now, while it can be reached; once a screen covers
        // it, the lookup by name may find nothing.
        const glm::vec2 at = events.FindButtonByName(a.button)->screenRect.Center();
        engine::Button* button = events.FindButtonByName(a.button)->button.Get();
        GamePlayUIManager* ui = shared->gamePlayUIManager.Get();
        GamePlayManager* manager = GamePlayManager::Instance.Get();

        for (const std::string screen : {"Pause", "LevelComplete", "LevelFail"}) {
            SCOPED_TRACE(screen);
            // The fail screen is brought up by ending the level and may take up to a second, while
            // the other two are switched to directly. It comes last, so Pause and LevelComplete
            // are tried before GameOver has been called.
            if (screen == GamePrefs::LevelFail) {
                manager->GameOver();
                ASSERT_TRUE(world.RunUntil([&] { return ui->GetActiveMenu(screen); }, 1.0));
            } else {
                ui->SwitchMenu(screen);
                world.Step(1.0 / 60);
            }
            // The topmost graphic at the button's centre must belong to the screen, not merely
            // cover the button somewhere else.
            engine::Graphic* hit = events.Raycast(at);
            ASSERT_NE(hit, nullptr);
            EXPECT_TRUE(Within(hit->GetGameObject(), ui->GetMenu(screen))) << hit->GetGameObject()->Path();
            auto shown = events.FindButtonByName(a.button);
            // Either outcome is fine: the button is no longer listed, or it is listed as not
            // reachable.
            EXPECT_TRUE(!shown || !shown->reachable);
            events.PointerDown(at.x, at.y);
            events.PointerUp(at.x, at.y);
            world.Step(1.0 / 60);
            // A press that got through would show as a button that can no longer be used.
            EXPECT_TRUE(button->IsInteractable()) << "the activity's button took the press";
        }
    }
}
