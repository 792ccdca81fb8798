// The pause and result screens of the shipped gameplay scenes lie above the
// task buttons of a level, which sit on a canvas of their own.

#include "tests/game/core/ShippedLevelsFixture.h"

#include "engine/serialize/Resources.h"
#include "engine/ui/Graphic.h"

#include <set>
#include <string>
#include <vector>

using namespace game;

namespace {

using ResultScreensCoverTasksTest = testing_support::ShippedLevelsFixture;

// Starts at go, so a hit on the screen's own root object counts as well as a hit on anything below
// it.
bool Within(engine::GameObject* go, const engine::GameObject* ancestor) {
    for (; go; go = go->Parent())
        if (go == ancestor)
            return true;
    return false;
}

} // namespace

TEST_F(ResultScreensCoverTasksTest, APressWhereATaskButtonSitsReachesTheScreenShownAboveIt) {
    // One level with task buttons per gameplay scene, while levels have them.
    std::vector<std::pair<int, int>> withTasks;
    // Holds the scenes already covered, so each scene is tried with the first of its levels that
    // has an Action1Btn.
    std::set<std::string> scenes;
    for (int mode = 0; mode < 3; ++mode)
        for (int level = 0; level < 10; ++level) {
            const std::string scene = Catalogue(mode, level).levelSceneName;
            const std::string path =
                "Levels/Chapter " + std::to_string(mode + 1) + "/" + scene + "/Level" + std::to_string(level);
            // The set is asked first, so no further level of a covered scene is loaded. Mode 0 and
            // level 2, for example, are looked up as Level2 in the scene's folder under Chapter 1.
            if (!scenes.count(scene) && Find(engine::Resources::Load(path), "Action1Btn")) {
                scenes.insert(scene);
                withTasks.emplace_back(mode, level);
            }
        }
    // Skips instead of passing, so a run that checked nothing is visible in the results.
    if (withTasks.empty())
        GTEST_SKIP() << "no level has task buttons";
    for (auto [mode, level] : withTasks) {
        GamePrefs::SetMode2UnlockLevel(10);
        GamePrefs::SetCurrentMode(mode);
        GamePrefs::SetCurrentLevel(level);
        const std::string scene = Catalogue(mode, level).levelSceneName;
        SCOPED_TRACE(scene + " chapter " + std::to_string(mode + 1) + " level " + std::to_string(level + 1));
        world.LoadScene(scene);
        world.Step(1.0 / 60);
        world.Step(1.0 / 60);
        ASSERT_TRUE(Click("OkBtn"));
        auto& events = engine::EventSystem::Current();
        // Waits up to 3 s after the objectives are dismissed, since the button's position is of
        // use only once it can be pressed.
        ASSERT_TRUE(world.RunUntil(
            [&] {
                auto b = events.FindButtonByName("Action1Btn");
                return b && b->reachable;
            },
            3.0));
        const glm::vec2 at = events.FindButtonByName("Action1Btn")->screenRect.Center();
        GamePlayUIManager* ui = shared->gamePlayUIManager.Get();
        GamePlayManager* manager = GamePlayManager::Instance.Get();
        engine::GameObject* tasks = manager->currentLevel->GetGameObject();
        // The button must still be on its first step here; the checks after each press compare
        // against this object.
        engine::GameObject* step1 = Find(tasks, "Step1", true);
        ASSERT_NE(step1, nullptr);

        for (const std::string screen : {"Pause", "LevelComplete", "LevelFail"}) {
            SCOPED_TRACE(screen);
            // GameOver leads to the fail screen with a delay, so the test waits for it; the other
            // screens need just one step after the switch.
            if (screen == GamePrefs::LevelFail) {
                manager->GameOver();
                ASSERT_TRUE(world.RunUntil([&] { return ui->GetActiveMenu(screen); }, 1.0));
            } else {
                ui->SwitchMenu(screen);
                world.Step(1.0 / 60);
            }
            engine::Graphic* hit = events.Raycast(at);
            ASSERT_NE(hit, nullptr);
            EXPECT_TRUE(Within(hit->GetGameObject(), ui->GetMenu(screen))) << hit->GetGameObject()->Path();
            // The button has to stay listed under the screen, only no longer reachable, as the
            // lookup result is used without a null check.
            EXPECT_FALSE(events.FindButtonByName("Action1Btn")->reachable);
            // Pressed at the saved centre of the task button, so the press lands on whatever the
            // screen has there.
            events.PointerDown(at.x, at.y);
            events.PointerUp(at.x, at.y);
            world.Step(1.0 / 60);
            // A press that reached the button would move the level from Step1 to Step2. Both are
            // checked after each screen, so the next one starts from the same step.
            EXPECT_TRUE(step1->ActiveInHierarchy()) << "the task button took the press";
            EXPECT_EQ(Find(tasks, "Step2", true), nullptr);
        }
    }
}
