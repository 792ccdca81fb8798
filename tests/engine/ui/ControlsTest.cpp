#include "UiTest.h"

#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"

#include <cmath>

using namespace engine;

namespace {

class ControlsTest : public UiTest {
protected:
    // A 400-wide slider from x 100 with a fill area covering it.
    Slider* MakeSlider(float min, float max, bool whole) {
        GameObject* canvas = MakeCanvas();
        GameObject* go = MakeImage("Slider", canvas, {100, 100}, {400, 40});
        auto* fill = MakeImage("Fill", go, {0, 0}, {0, 0})->GetComponent<RectTransform>();
        fill->anchorMax = {0, 1};
        auto* s = go->AddComponent<Slider>();
        s->fillRect = fill;
        s->SetMinValue(min);
        s->SetMaxValue(max);
        s->SetWholeNumbers(whole);
        s->onValueChanged.AddListener([this](float v) { changes.push_back(v); });
        return s;
    }
    std::vector<float> changes;
};

} // namespace

TEST_F(ControlsTest, FillAmountStaysWithinZeroToOne) {
    auto* image = MakeImage("bar", MakeCanvas(), {0, 0}, {10, 10})->GetComponent<Image>();
    const std::pair<float, float> cases[] = {{0.25f, 0.25f}, {-0.5f, 0.0f}, {1.5f, 1.0f},
                                             {1.0f, 1.0f},   {NAN, 0.0f},   {INFINITY, 1.0f}};
    for (auto [set, want] : cases) {
        image->SetFillAmount(set);
        EXPECT_EQ(image->FillAmount(), want) << set;
    }
    // Growing step by step stops at full.
    image->SetFillAmount(0.75f);
    for (int i = 0; i < 3; ++i)
        image->SetFillAmount(image->FillAmount() + 0.2f);
    EXPECT_EQ(image->FillAmount(), 1.0f);
}

TEST_F(ControlsTest, SliderClampsRoundsAndReportsEachChange) {
    Slider* s = MakeSlider(0, 10, true);
    const std::pair<float, float> cases[] = {{3.6f, 4}, {4.2f, 4}, {-2, 0}, {12, 10}, {9.5f, 10}, {2.4f, 2}};
    for (auto [set, want] : cases) {
        s->SetValue(set);
        EXPECT_EQ(s->Value(), want) << set;
    }
    // No report where the clamped value did not change.
    EXPECT_EQ(changes, (std::vector<float>{4, 0, 10, 2}));
    EXPECT_NEAR(s->fillRect->anchorMax.x, 0.2f, 1e-6f);

    changes.clear();
    s->SetValueWithoutNotify(8);
    s->SetMaxValue(5); // the value follows the new range
    EXPECT_EQ(s->Value(), 5);
    s->SetWholeNumbers(false);
    s->SetValue(2.25f);
    EXPECT_EQ(changes, (std::vector<float>{5, 2.25f}));
    EXPECT_FLOAT_EQ(s->NormalizedValue(), 0.45f);
}

TEST_F(ControlsTest, SliderFollowsThePointerFromPressThroughDrag) {
    Slider* s = MakeSlider(0, 1, false);
    float y = 720 - 120;
    Events().PointerDown(200, y); // a quarter along
    EXPECT_FLOAT_EQ(s->Value(), 0.25f);
    EXPECT_TRUE(s->IsPressed());
    Events().PointerMove(203, y); // no threshold for a slider
    EXPECT_FLOAT_EQ(s->Value(), 0.2575f);
    Events().PointerMove(900, y + 200); // past the end
    EXPECT_FLOAT_EQ(s->Value(), 1.0f);
    Events().PointerUp(400, y);
    EXPECT_FLOAT_EQ(s->Value(), 0.75f);
    EXPECT_FALSE(s->IsPressed());
    EXPECT_EQ(changes, (std::vector<float>{0.25f, 0.2575f, 1.0f, 0.75f}));

    s->SetInteractable(false);
    ClickAt({150, y});
    EXPECT_FLOAT_EQ(s->Value(), 0.75f);
}

TEST_F(ControlsTest, ToggleFlipsOnClickAndShowsItsCheckmark) {
    GameObject* canvas = MakeCanvas();
    GameObject* go = MakeImage("Sound", canvas, {0, 0}, {50, 50});
    auto* check = MakeImage("Check", go, {0, 0}, {50, 50})->GetComponent<Image>();
    auto* t = go->AddComponent<Toggle>();
    t->graphic = check;
    std::vector<bool> seen;
    t->onValueChanged.AddListener([&](bool on) { seen.push_back(on); });
    ClickAt(Center(go));
    EXPECT_FALSE(t->IsOn());
    EXPECT_FALSE(check->IsEnabled());
    ClickAt(Center(go)); // the checkmark was disabled, so the toggle's own image took it
    EXPECT_TRUE(t->IsOn());
    EXPECT_TRUE(check->IsEnabled());
    t->SetIsOn(true);
    t->SetInteractable(false);
    ClickAt(Center(go));
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
}

TEST_F(ControlsTest, ScrollViewKeepsItsContentOverTheViewport) {
    GameObject* canvas = MakeCanvas();
    GameObject* view = MakeImage("Scroll", canvas, {100, 100}, {300, 300});
    view->AddComponent<RectMask>();
    // A list 1000 tall hanging from the viewport's top edge.
    GameObject* list = MakeRect("Content", view, {0, 0}, {300, 1000});
    auto* content = list->GetComponent<RectTransform>();
    content->anchorMin = content->anchorMax = {0, 1};
    content->pivot = {0, 1};
    content->anchoredPosition = {0, 0};
    Button* first = MakeButton("Item0", list, {0, 900});
    Button* last = MakeButton("Item9", list, {0, 0});
    auto* scroll = view->AddComponent<ScrollRect>();
    scroll->content = content;
    scroll->horizontal = false;

    struct Case {
        const char* what;
        glm::vec2 delta;
        float wantY;      // anchored y of the content
        float wantNormal; // 1 at the top, 0 at the bottom
    };
    const Case cases[] = {
        {"down past the top stays at the top", {0, -50}, 0, 1},
        {"up by 200", {0, 200}, 200, 0.7142857f},
        {"sideways is locked", {80, 0}, 200, 0.7142857f},
        {"far up stops at the bottom end", {0, 5000}, 700, 0},
    };
    for (const Case& c : cases) {
        scroll->ScrollBy(c.delta);
        EXPECT_FLOAT_EQ(content->anchoredPosition.y, c.wantY) << c.what;
        EXPECT_FLOAT_EQ(content->anchoredPosition.x, 0) << c.what;
        EXPECT_NEAR(scroll->NormalizedPosition().y, c.wantNormal, 1e-5f) << c.what;
    }

    // Items outside the viewport can be neither seen nor pressed.
    scroll->ScrollBy({0, -500}); // back to 200: both items are out of view
    ClickAt(Center(first));
    EXPECT_TRUE(clicks.empty());
    scroll->SetVerticalNormalizedPosition(0);
    ClickAt(Center(last));
    EXPECT_EQ(clicks, std::vector<std::string>{"Item9"});

    // Dragging on an item scrolls instead of clicking (screen y down = list up).
    clicks.clear();
    scroll->SetVerticalNormalizedPosition(1);
    glm::vec2 at = Center(first);
    Events().PointerDown(at.x, at.y);
    Events().PointerMove(at.x, at.y - 150);
    Events().PointerUp(at.x, at.y - 150);
    EXPECT_TRUE(clicks.empty());
    EXPECT_FLOAT_EQ(content->anchoredPosition.y, 150);

    // Code may move or shrink the content; the next frame puts it back in range.
    content->anchoredPosition.y = -400;
    world.Step(1.0 / 60);
    EXPECT_FLOAT_EQ(content->anchoredPosition.y, 0);
    content->sizeDelta.y = 200; // shorter than the viewport: sits at the top
    content->anchoredPosition.y = 90;
    world.Step(1.0 / 60);
    EXPECT_FLOAT_EQ(content->anchoredPosition.y, 0);
}
