#include "UiTest.h"
#include "engine/input/Input.h"
#include "engine/ui/OnScreenJoystick.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"

using namespace engine;

namespace {

class NavigationTest : public UiTest {
protected:
    void SetUp() override { Input::Current(); }
    // A button of the input service held for one frame, as a key press.
    void Tap(const char* button) {
        Input::SetButton(button, true);
        world.Step(1.0 / 60);
        Input::SetButton(button, false);
        world.Step(1.0 / 60);
    }
    std::string FocusedName() {
        GameObject* go = Events().Focused();
        return go ? go->name : "";
    }
};

} // namespace

TEST_F(NavigationTest, ArrowsAndTabMoveTheFocusAndSubmitPressesIt) {
    // A menu of three buttons in a column and one to the right of the middle one
    // (canvas y runs up: "Top" is the highest).
    GameObject* canvas = MakeCanvas();
    MakeButton("Top", canvas, {590, 500});
    MakeButton("Middle", canvas, {590, 310});
    MakeButton("Bottom", canvas, {590, 120});
    MakeButton("Side", canvas, {900, 330});
    world.Step(1.0 / 60);
    EXPECT_EQ(FocusedName(), "");
    // Enter with nothing focused does nothing; the first move focuses the middle of the screen.
    Tap("Submit");
    EXPECT_TRUE(clicks.empty());
    struct Move {
        const char* button;
        const char* focused;
    };
    const Move moves[] = {{"NavDown", "Middle"}, {"NavDown", "Bottom"}, {"NavDown", "Bottom"},
                          {"NavUp", "Middle"},   {"NavRight", "Side"},  {"NavLeft", "Middle"},
                          {"NavUp", "Top"},      {"NavNext", "Middle"}, {"NavNext", "Side"},
                          {"NavNext", "Bottom"}, {"NavNext", "Top"},    {"NavPrevious", "Bottom"}};
    for (const Move& m : moves) {
        Tap(m.button);
        EXPECT_EQ(FocusedName(), m.focused) << m.button;
    }
    Tap("Submit");
    EXPECT_EQ(clicks, std::vector<std::string>{"Bottom"});
    EXPECT_TRUE(Events().Focused()->GetComponent<Button>()->IsHighlighted());
    // A hidden or disabled control loses the focus and is passed over.
    Events().Focused()->SetActive(false);
    world.Step(1.0 / 60);
    EXPECT_EQ(FocusedName(), "");
    canvas->Find("Middle")->GetComponent<Button>()->SetInteractable(false);
    Tap("NavUp");
    Tap("NavUp");
    EXPECT_EQ(FocusedName(), "Top");
}

TEST_F(NavigationTest, CancelPressesTheTopmostBackButtonAndTakesThePress) {
    GameObject* menu = MakeCanvas("Menu", 0);
    MakeButton("Back", menu, {0, 600})->cancels = true;
    MakeButton("Play", menu, {590, 310});
    world.Step(1.0 / 60);
    Input::SetButton("Cancel", true);
    bool seenByOthers = true;
    world.Step(1.0 / 60);
    seenByOthers = Input::GetButtonDown("Cancel");
    Input::SetButton("Cancel", false);
    world.Step(1.0 / 60);
    EXPECT_EQ(clicks, std::vector<std::string>{"Back"});
    EXPECT_FALSE(seenByOthers);
    // A prompt over the menu: its own close button, not the one below.
    GameObject* prompt = MakeCanvas("Prompt", 5);
    MakeButton("Close", prompt, {590, 310})->cancels = true;
    world.Step(1.0 / 60);
    clicks.clear();
    Tap("Cancel");
    EXPECT_EQ(clicks, std::vector<std::string>{"Close"});
    // Without a back button the press is left to the game.
    prompt->SetActive(false);
    menu->SetActive(false);
    world.Step(1.0 / 60);
    clicks.clear();
    Input::SetButton("Cancel", true);
    world.Step(1.0 / 60);
    EXPECT_TRUE(Input::GetButtonDown("Cancel"));
    EXPECT_TRUE(clicks.empty());
}

TEST_F(NavigationTest, SlidersMoveSidewaysAndThePlayScreenKeepsTheSticks) {
    GameObject* canvas = MakeCanvas();
    GameObject* bar = MakeImage("Volume", canvas, {440, 310}, {400, 40});
    auto* slider = bar->AddComponent<Slider>();
    slider->SetValue(0.5f);
    MakeButton("Ok", canvas, {590, 100});
    world.Step(1.0 / 60);
    Tap("NavUp");
    EXPECT_EQ(FocusedName(), "Volume");
    Tap("NavRight");
    Tap("NavRight");
    EXPECT_NEAR(slider->Value(), 0.7f, 1e-4f);
    Tap("NavLeft");
    EXPECT_NEAR(slider->Value(), 0.6f, 1e-4f);
    Tap("NavDown");
    EXPECT_EQ(FocusedName(), "Ok");
    // With an on-screen joystick shown the arrows walk: no focus, no presses.
    MakeImage("Stick", canvas, {0, 0}, {200, 200})->AddComponent<OnScreenJoystick>();
    world.Step(1.0 / 60);
    EXPECT_EQ(FocusedName(), "");
    Tap("NavUp");
    Tap("Submit");
    EXPECT_EQ(FocusedName(), "");
    EXPECT_TRUE(clicks.empty());
}

TEST_F(NavigationTest, TheMouseWheelScrollsTheListUnderThePointer) {
    GameObject* canvas = MakeCanvas();
    GameObject* view = MakeImage("View", canvas, {100, 100}, {300, 300});
    GameObject* content = MakeRect("Content", view, {0, -700}, {300, 1000});
    auto* scroll = view->AddComponent<ScrollRect>();
    scroll->content = content->GetComponent<RectTransform>();
    scroll->horizontal = false;
    world.Step(1.0 / 60);
    scroll->SetVerticalNormalizedPosition(1.0f); // at the top
    float top = content->GetComponent<RectTransform>()->anchoredPosition.y;
    Events().Scroll(250, 720 - 250, -2.0f); // towards the player: down the list
    float down = content->GetComponent<RectTransform>()->anchoredPosition.y;
    EXPECT_GT(down, top);
    EXPECT_LT(scroll->NormalizedPosition().y, 1.0f);
    Events().Scroll(250, 720 - 250, 5.0f);
    EXPECT_FLOAT_EQ(scroll->NormalizedPosition().y, 1.0f);
    // Away from the list nothing scrolls.
    Events().Scroll(900, 100, -2.0f);
    EXPECT_FLOAT_EQ(scroll->NormalizedPosition().y, 1.0f);
}
