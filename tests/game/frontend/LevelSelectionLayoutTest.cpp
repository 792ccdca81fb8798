// The shipped level-selection screen lays its ten levels out inside its panel.

#include "support/ShippedGameTest.h"

#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/frontend/LevelSelectionScript.h"
#include "game/frontend/MenusManager.h"
#include "game/frontend/SharedUI.h"

#include <gtest/gtest.h>

using namespace game;

namespace {
// Two different buttons in this flow are named "Play": the first press is on the main menu, the
// second on the character screen, with the chapter chosen in between. The order of the names is
// therefore part of the test.
class LevelSelectionLayoutTest : public testing_support::ShippedGameTest {};
} // namespace

TEST_F(LevelSelectionLayoutTest, EveryLevelOfTheGridIsInsideTheScrollPanel) {
    WaitForScene("MainMenu");
    for (const char* name : {"Play", "Chapter 1", "Play"}) {
        world.Step(1.0 / 60);
        ASSERT_TRUE(engine::EventSystem::Current().ClickButton(name)) << name;
    }
    world.Step(1.0 / 60);
    auto* screen =
        SharedUI::Instance->menuUIManager->GetMenu("LevelSelection")->GetComponent<LevelSelectionScript>();
    ASSERT_NE(screen, nullptr);
    // The viewport is the window through which the scroll view shows its content, so its rect is
    // the limit that an entry has to keep to.
    engine::GameObject* view = screen->GetGameObject()->Find("Scroll View/Viewport");
    ASSERT_NE(view, nullptr);
    const engine::UiRect panel = view->GetComponent<engine::RectTransform>()->GetWorldRect();
    // Asserted rather than expected, because the loop below indexes the list up to 9.
    ASSERT_EQ(screen->mode.levelsTransforms.size(), 10u);
    for (size_t i = 0; i < 10; ++i) {
        const engine::UiRect entry =
            screen->mode.levelsTransforms[i]->GetComponent<engine::RectTransform>()->GetWorldRect();
        // Both rects are in world space, so they compare directly. An entry flush with an edge
        // still passes, and a failure names the level counted from 1.
        EXPECT_GE(entry.x, panel.x) << "level " << i + 1;
        EXPECT_GE(entry.y, panel.y) << "level " << i + 1;
        EXPECT_LE(entry.Max().x, panel.Max().x) << "level " << i + 1;
        EXPECT_LE(entry.Max().y, panel.Max().y) << "level " << i + 1;
    }
}
