/*
 * Checks how pointer events find their target and turn into clicks or drags. The tests build
 * overlapping buttons, images and canvases, send presses, moves and releases in screen pixels, and
 * compare the names collected in clicks or the calls recorded by a small handler component. Clicks
 * accumulate across a test, so it clears the list before a new round. The last two tests cover a
 * click listener that throws and the list of shown buttons through which code can press one by
 * name.
 */
#include "UiTest.h"

#include "engine/ui/IDragHandler.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/UiScreen.h"

#include <functional>

using namespace engine;

namespace {

// Records the pointer calls it gets.
struct Pad : Behaviour, IPointerDownHandler, IPointerUpHandler, IDragHandler {
    // Calls in arrival order, since the tests check the sequence as well as the values.
    std::vector<std::string> calls;
    void OnPointerDown(const PointerEvent& e) override { calls.push_back("down " + Xy(e.position)); }
    void OnPointerUp(const PointerEvent& e) override { calls.push_back("up " + Xy(e.position)); }
    void OnBeginDrag(const PointerEvent&) override { calls.push_back("begin"); }
    // Records the delta rather than the position, so a test can see each piece of the movement
    // once and add the pieces up.
    void OnDrag(const PointerEvent& e) override { calls.push_back("drag " + Xy(e.delta)); }
    void OnEndDrag(const PointerEvent&) override { calls.push_back("end"); }
    // Casting to int drops the fraction, so the expected strings stay exact as long as the tests
    // use whole pixels.
    static std::string Xy(glm::vec2 v) { return std::to_string(int(v.x)) + "," + std::to_string(int(v.y)); }
};

// Popup is public because the case table's lambdas call it through a PointerTest reference; from
// the derived test class, protected access through that type would not compile.
class PointerTest : public UiTest {
public:
    // A canvas of order 2 with button C, and below B's canvas a nested canvas
    // of order 5 with button N, both over the pressed point.
    void Popup(Button* b, bool overrideSorting) {
        MakeButton("C", MakeCanvas("Top", 2), {150, 150});
        GameObject* popup = MakeRect("popup", b->GetGameObject()->Parent(), {0, 0}, {1280, 720});
        auto* canvas = popup->AddComponent<Canvas>();
        // Without the override the order 5 set below has no effect and N stays in the layer of B's
        // canvas, under C's order 2.
        canvas->overrideSorting = overrideSorting;
        canvas->sortOrder = 5;
        MakeButton("N", popup, {150, 150});
    }
};

} // namespace

TEST_F(PointerTest, ClickReachesOnlyTheTopMostInteractableButton) {
    struct Case {
        const char* what;
        std::function<void(Button* a, Button* b, PointerTest& t)> arrange;
        std::vector<std::string> clicked;
    };
    // A and B overlap; B is the later sibling, drawn above A.
    const Case cases[] = {
        {"later sibling blocks", [](Button*, Button*, PointerTest&) {}, {"B"}},
        {"non-interactable blocks and does nothing",
         [](Button*, Button* b, PointerTest&) { b->SetInteractable(false); },
         {}},
        {"inactive neither receives nor blocks",
         [](Button*, Button* b, PointerTest&) { b->GetGameObject()->SetActive(false); },
         {"A"}},
        {"inactive parent hides it",
         [](Button*, Button* b, PointerTest& t) {
             // The new parent starts at (0, 0) and spans the whole canvas, so hiding it is what
             // takes B away, not a change of place.
             GameObject* hidden = t.MakeRect("hidden", b->GetGameObject()->Parent(), {0, 0}, {1280, 720});
             b->GetGameObject()->SetParent(hidden);
             hidden->SetActive(false);
         },
         {"A"}},
        {"disabled button still covers with its image",
         [](Button*, Button* b, PointerTest&) { b->SetEnabled(false); },
         {}},
        {"not a raycast target lets the pointer through",
         [](Button*, Button* b, PointerTest&) { b->GetComponent<Image>()->raycastTarget = false; },
         {"A"}},
        {"a label over the button passes the press up to it",
         [](Button*, Button* b, PointerTest& t) {
             // The label covers the pressed point but has no handler of its own, so the press
             // climbs to the button above it in the hierarchy.
             GameObject* label = t.MakeRect("Label", b->GetGameObject(), {0, 0}, {100, 100});
             label->AddComponent<Text>()->text = "Go";
         },
         {"B"}},
        {"deeper child of A wins over A",
         [](Button* a, Button* b, PointerTest& t) {
             b->GetGameObject()->SetActive(false);
             t.MakeButton("A child", a->GetGameObject(), {0, 0});
         },
         {"A child"}},
        {"canvas with a higher sort order is on top",
         [](Button*, Button*, PointerTest& t) {
             t.MakeButton("C", t.MakeCanvas("Top", 1), {150, 150});
         },
         {"C"}},
        {"canvas with a lower sort order is below",
         [](Button*, Button*, PointerTest& t) {
             t.MakeButton("C", t.MakeCanvas("Low", -1), {150, 150});
         },
         {"B"}},
        {"a nested canvas with overrideSorting above a higher canvas takes the press",
         [](Button*, Button* b, PointerTest& t) { t.Popup(b, true); },
         {"N"}},
        {"a nested canvas without it stays below the higher canvas",
         [](Button*, Button* b, PointerTest& t) { t.Popup(b, false); },
         {"C"}},
        {"a mask clips its children out of reach",
         [](Button* a, Button* b, PointerTest& t) {
             // The mask ends at 120 while the press is at 180, so B's clipped part cannot be hit
             // and A gets the click.
             GameObject* mask = t.MakeRect("mask", a->GetGameObject()->Parent(), {0, 0}, {120, 120});
             mask->AddComponent<RectMask>();
             b->GetGameObject()->SetParent(mask);
         },
         {"A"}},
    };
    for (const Case& c : cases) {
        GameObject* canvas = MakeCanvas();
        Button* a = MakeButton("A", canvas, {100, 100});
        Button* b = MakeButton("B", canvas, {130, 130});
        c.arrange(a, b, *this);
        clicks.clear();
        // Canvas y runs up and pointer y runs down, so canvas point (180, 180) is pressed at
        // screen y 540.
        ClickAt({180, 720 - 180}); // inside both A and B (and C)
        EXPECT_EQ(clicks, c.clicked) << c.what;
        // Turns off this case's canvases, extra ones included, so that they cannot cover the
        // buttons of the next case. Nested canvases go dark with their parents.
        for (Canvas* each : UiScreen::Current().RootCanvases())
            each->GetGameObject()->SetActive(false);
    }
}

TEST_F(PointerTest, ClickNeedsPressAndReleaseOnTheSameObject) {
    GameObject* canvas = MakeCanvas();
    Button* a = MakeButton("A", canvas, {0, 0});
    Button* b = MakeButton("B", canvas, {200, 0});
    glm::vec2 atA = Center(a), atB = Center(b);

    Events().PointerDown(atA.x, atA.y);
    EXPECT_TRUE(a->IsPressed());
    EXPECT_EQ(a->CurrentState(), Selectable::State::Pressed);
    EXPECT_EQ(Events().PressedObject(), a->GetGameObject());
    // Releasing over B clicks neither button: A was pressed but not released on, and B was never
    // pressed.
    Events().PointerUp(atB.x, atB.y);
    EXPECT_TRUE(clicks.empty());
    EXPECT_FALSE(a->IsPressed()); // the release reaches the pressed button wherever it happens
    EXPECT_EQ(a->CurrentState(), Selectable::State::Normal);
    EXPECT_FALSE(b->IsPressed());

    // Wandering off and back before the release still clicks.
    Events().PointerDown(atA.x, atA.y);
    Events().PointerMove(atB.x, atB.y);
    Events().PointerMove(atA.x, atA.y);
    Events().PointerUp(atA.x, atA.y);
    EXPECT_EQ(clicks, std::vector<std::string>{"A"});

    // A release over empty space, or with nothing pressed, clicks nothing.
    clicks.clear();
    // Nothing lies under this press, so the release over A has no pressed object to match. The
    // second release comes with no press at all.
    Events().PointerDown(700, 100);
    Events().PointerUp(atA.x, atA.y);
    Events().PointerUp(atA.x, atA.y);
    EXPECT_TRUE(clicks.empty());

    // Two fingers at once: each clicks its own button.
    Events().PointerDown(atA.x, atA.y, 0);
    Events().PointerDown(atB.x, atB.y, 1);
    // The ids keep the two presses apart, and a click fires on release, so B comes first although
    // A was pressed first.
    Events().PointerUp(atB.x, atB.y, 1);
    Events().PointerUp(atA.x, atA.y, 0);
    EXPECT_EQ(clicks, (std::vector<std::string>{"B", "A"}));

    a->SetInteractable(false);
    EXPECT_EQ(a->CurrentState(), Selectable::State::Disabled);
    // A disabled button ignores the press and does not enter the pressed state.
    Events().PointerDown(atA.x, atA.y);
    EXPECT_FALSE(a->IsPressed());
}

TEST_F(PointerTest, DragBeginsPastTheThresholdAndTakesThePointerFromAButton) {
    GameObject* canvas = MakeCanvas();
    GameObject* area = MakeImage("area", canvas, {0, 0}, {600, 600});
    auto* pad = area->AddComponent<Pad>();
    Button* inside = MakeButton("inside", area, {100, 100});
    glm::vec2 at = Center(inside);

    // Small wobble: still a click, no drag.
    Events().PointerDown(at.x, at.y);
    // Five pixels stay under the drag threshold, so the release still clicks and the pad hears
    // nothing.
    Events().PointerMove(at.x + 5, at.y);
    Events().PointerUp(at.x + 5, at.y);
    EXPECT_EQ(clicks, std::vector<std::string>{"inside"});
    EXPECT_TRUE(pad->calls.empty());

    // A real drag: the button is let go unclicked, the pad gets the drag.
    clicks.clear();
    Events().PointerDown(at.x, at.y);
    // Twenty pixels pass the threshold. The button handles no drags, so the drag goes to the pad,
    // its parent, and the button loses its press.
    Events().PointerMove(at.x + 20, at.y);
    EXPECT_FALSE(inside->IsPressed());
    Events().PointerMove(at.x + 20, at.y + 7);
    Events().PointerUp(at.x, at.y);
    EXPECT_TRUE(clicks.empty());
    // The release happens 20 left of and 7 above the last move, so it first sends that remainder
    // as a final drag and then ends. The deltas sum to zero because the pointer is back where it
    // started. There is no down or up, as the press went to the button.
    EXPECT_EQ(pad->calls, (std::vector<std::string>{"begin", "drag 20,0", "drag 0,7", "drag -20,-7", "end"}));

    // Pressed directly, the pad gets down and up as well as the drag.
    pad->calls.clear();
    Events().PointerDown(500, 200);
    Events().PointerMove(500, 230);
    Events().PointerUp(500, 230);
    // With the release at the last position there is no further drag, and up arrives before end.
    EXPECT_EQ(pad->calls,
              (std::vector<std::string>{"down 500,200", "begin", "drag 0,30", "up 500,230", "end"}));
}

TEST_F(PointerTest, AFailingClickHandlerIsLoggedAndThePointerRecovers) {
    GameObject* canvas = MakeCanvas();
    Button* a = MakeButton("A", canvas, {0, 0});
    // This listener is added after the one from MakeButton that records the name, so each click is
    // recorded before the exception is thrown.
    a->onClick.AddListener([] { throw std::runtime_error("no coins table"); });
    ClickAt(Center(a));
    EXPECT_TRUE(log.ContainsError("UI: click on 'Canvas/A' failed: no coins table"));
    // The press must be cleared although the handler threw; otherwise the second click below would
    // not go through.
    EXPECT_FALSE(Events().IsPointerDown());
    ClickAt(Center(a));
    EXPECT_EQ(clicks, (std::vector<std::string>{"A", "A"}));
}

TEST_F(PointerTest, ShownButtonsNameWhatAnAutoplayDriverCanPress) {
    GameObject* canvas = MakeCanvas();
    Button* play = MakeButton("Play", canvas, {0, 0});
    GameObject* label = MakeRect("Label", play->GetGameObject(), {0, 0}, {100, 30});
    label->AddComponent<Text>()->text = "开始";
    Button* covered = MakeButton("Settings", canvas, {300, 0});
    MakeImage("Popup", canvas, {250, 0}, {300, 300}); // covers Settings
    MakeButton("Locked", canvas, {600, 0})->SetInteractable(false);
    MakeButton("Away", canvas, {800, 0})->GetGameObject()->SetActive(false);

    std::vector<ButtonInfo> shown = Events().ShownButtons();
    // Covered buttons are listed but marked unreachable, while non-interactable and inactive ones
    // are left out. The check is fatal because the next lines index the result.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].name, "Play");
    EXPECT_EQ(shown[0].path, "Canvas/Play");
    EXPECT_EQ(shown[0].label, "开始");
    EXPECT_TRUE(shown[0].reachable);
    EXPECT_EQ(shown[1].button.Get(), covered);
    EXPECT_FALSE(shown[1].reachable);

    EXPECT_TRUE(Events().ClickButton("Play"));
    // Two kinds of refusal are told apart in the log: a button that is shown but covered, and a
    // name with no shown button.
    EXPECT_FALSE(Events().ClickButton("Settings"));
    EXPECT_TRUE(log.ContainsError("UI: button 'Canvas/Settings' is covered or clipped"));
    EXPECT_FALSE(Events().ClickButton("Locked"));
    EXPECT_TRUE(log.ContainsError("UI: no shown button 'Locked' to click"));
    EXPECT_EQ(clicks, std::vector<std::string>{"Play"});
    EXPECT_FALSE(Events().FindButtonByName("Away"));
}
