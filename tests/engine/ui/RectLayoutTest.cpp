/*
 * Checks where rects end up and in which order elements are drawn. The placement tests set
 * anchors, pivots and scales, change the static screen size and compare the result in canvas units
 * or in pixels. The drawing tests build canvases with different sort orders and read element names
 * from the draw list. The last test ties both together by comparing the tree walk's placements
 * with each element's own look-up. Canvas rects have their origin at the bottom left with y up,
 * screen rects at the top left with y down.
 */
#include "UiTest.h"

#include "engine/ui/RectMask.h"
#include "engine/ui/UiScreen.h"

using namespace engine;

namespace {

// A size is the parent's size times the anchor span, plus sizeDelta. The pivot point then sits at
// the anchor position plus anchoredPosition. For the top-right corner at 1280, x is 1280 - 10 -
// 100 = 1170 and y is 720 - 10 - 50 = 660.
struct Placed {
    const char* what;
    glm::vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    UiRect at1280; // canvas 1280x720
    UiRect at2400; // a 2400x1080 screen: scale 1.5, canvas 1600x720
};

// The test picks rows 1 and 2 by index for its later checks, so new rows belong at the end.
const Placed kPlaced[] = {
    {"stretched with margins",
     {0, 0},
     {1, 1},
     {0.5f, 0.5f},
     {0, 0},
     {-20, -40},
     {10, 20, 1260, 680},
     {10, 20, 1580, 680}},
    {"top-right corner",
     {1, 1},
     {1, 1},
     {1, 1},
     {-10, -10},
     {100, 50},
     {1170, 660, 100, 50},
     {1490, 660, 100, 50}},
    {"centre, raised",
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0, 100},
     {200, 80},
     {540, 420, 200, 80},
     {700, 420, 200, 80}},
    {"bottom bar", {0, 0}, {1, 0}, {0.5f, 0}, {0, 10}, {-100, 60}, {50, 10, 1180, 60}, {50, 10, 1500, 60}},
    {"left-pivoted on the left edge",
     {0, 0.5f},
     {0, 0.5f},
     {0, 0.5f},
     {30, 0},
     {40, 40},
     {30, 340, 40, 40},
     {30, 340, 40, 40}},
};

// Compares with a small tolerance because scaling and dividing leave rounding errors.
void ExpectRect(const UiRect& got, const UiRect& want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
    EXPECT_NEAR(got.width, want.width, 1e-3f) << what;
    EXPECT_NEAR(got.height, want.height, 1e-3f) << what;
}

class RectLayoutTest : public UiTest {};

} // namespace

TEST_F(RectLayoutTest, AnchorsAndPivotPlaceRectsAtTwoScreenSizes) {
    GameObject* canvas = MakeCanvas();
    std::vector<RectTransform*> rects;
    for (const Placed& p : kPlaced) {
        auto* r = GameObject::Create(p.what, canvas)->AddComponent<RectTransform>();
        r->anchorMin = p.anchorMin;
        r->anchorMax = p.anchorMax;
        r->pivot = p.pivot;
        r->anchoredPosition = p.anchoredPosition;
        r->sizeDelta = p.sizeDelta;
        rects.push_back(r);
    }
    // A child of "centre, raised" stretched over its left half.
    auto* half = GameObject::Create("half", rects[2]->GetGameObject())->AddComponent<RectTransform>();
    half->anchorMin = {0, 0};
    half->anchorMax = {0.5f, 1};
    half->sizeDelta = {0, 0};

    // The same rects are measured at both sizes without being rebuilt, so a layout cached from the
    // first size would fail the second pass.
    for (int pass = 0; pass < 2; ++pass) {
        bool wide = pass == 1;
        Canvas::SetScreenSize(wide ? 2400 : 1280, wide ? 1080 : 720);
        for (size_t i = 0; i < rects.size(); ++i)
            ExpectRect(rects[i]->GetWorldRect(), wide ? kPlaced[i].at2400 : kPlaced[i].at1280,
                       std::string(kPlaced[i].what) + (wide ? " @2400" : " @1280"));
        ExpectRect(half->GetWorldRect(), wide ? UiRect{700, 420, 100, 80} : UiRect{540, 420, 100, 80},
                   "half");
    }
    // The top-right corner in pixels: 15 from the top and right edges at scale 1.5.
    ExpectRect(rects[1]->GetScreenRect(), {2235, 15, 150, 75}, "corner on screen");
    // The inverse of the check above, still at 2400x1080: 2235 / 1.5 = 1490, and 15 pixels from
    // the top is 720 - 10 = 710 in canvas units.
    glm::vec2 back = rects[1]->ScreenToCanvas({2235, 15});
    EXPECT_NEAR(back.x, 1490, 1e-3f);
    EXPECT_NEAR(back.y, 710, 1e-3f);
}

TEST_F(RectLayoutTest, ByDefaultTheWholeReferenceLayoutStaysOnScreenInAWindowOfAnyShape) {
    // Three chapter buttons across the middle of a 1280x720 layout.
    GameObject* canvas = GameObject::Create("Menu");
    // The canvas is built by hand instead of with MakeCanvas so that its scaling settings keep
    // their defaults, which are what this test is about.
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    std::vector<RectTransform*> buttons;
    for (float x : {-380.0f, 0.0f, 380.0f}) {
        auto* r = GameObject::Create("button", canvas)->AddComponent<RectTransform>();
        r->anchorMin = r->anchorMax = r->pivot = {0.5f, 0.5f};
        r->anchoredPosition = {x, 0};
        r->sizeDelta = {330, 300};
        buttons.push_back(r);
    }
    // The expected sizes follow from the smaller of the two ratios to 1280x720. At 540x1000 these
    // are 0.421875 and about 1.39, so the scale is 0.421875 and the canvas is 1280 wide and 1000 /
    // 0.421875 = 2370.37 high. At 2560x720 the height decides, with scale 1.
    const struct {
        int width, height;
        glm::vec2 canvasSize;
    } screens[] = {{1280, 720, {1280, 720}},
                   {540, 1000, {1280, 2370.37f}},
                   {2560, 720, {2560, 720}},
                   {1920, 1080, {1280, 720}},
                   {720, 1280, {1280, 2275.56f}}};
    for (const auto& s : screens) {
        Canvas::SetScreenSize(s.width, s.height);
        const std::string what = std::to_string(s.width) + "x" + std::to_string(s.height);
        EXPECT_NEAR(canvas->GetComponent<Canvas>()->Size().x, s.canvasSize.x, 0.01f) << what;
        EXPECT_NEAR(canvas->GetComponent<Canvas>()->Size().y, s.canvasSize.y, 0.01f) << what;
        for (RectTransform* b : buttons) {
            UiRect on = b->GetScreenRect();
            EXPECT_GE(on.x, 0.0f) << what;
            EXPECT_GE(on.y, 0.0f) << what;
            // The right and bottom edges get a small allowance because position and size are added
            // after scaling.
            EXPECT_LE(on.x + on.width, float(s.width) + 1e-3f) << what;
            EXPECT_LE(on.y + on.height, float(s.height) + 1e-3f) << what;
        }
    }
    // Blending the two ratios, a tall window cuts the outer buttons off.
    canvas->GetComponent<Canvas>()->screenMatchMode = Canvas::ScreenMatchMode::MatchWidthOrHeight;
    Canvas::SetScreenSize(540, 1000);
    // The left button reaches 380 + 165 = 545 units from the centre, so it is cut off once the
    // canvas is narrower than 1090 units.
    EXPECT_LT(buttons[0]->GetScreenRect().x, 0.0f);
    Canvas::SetScreenSize(1280, 720);
}

TEST_F(RectLayoutTest, ScaleActsAboutThePivotAndReachesChildren) {
    GameObject* canvas = MakeCanvas();
    GameObject* panel = MakeRect("panel", canvas, {540, 310}, {200, 100});
    panel->GetComponent<RectTransform>()->pivot = {0.5f, 0.5f};
    // Moving the pivot to the centre would shift the rect, so the position is set to the old
    // centre: 540 + 100 and 310 + 50.
    panel->GetComponent<RectTransform>()->anchoredPosition = {640, 360};
    panel->GetTransform().SetLocalScale({2, 2, 1});
    // A 20x20 badge hanging from the panel's top-left corner.
    auto* badge = GameObject::Create("badge", panel)->AddComponent<RectTransform>();
    badge->anchorMin = badge->anchorMax = {0, 1};
    badge->pivot = {0, 1};
    badge->sizeDelta = {20, 20};

    ExpectRect(panel->GetComponent<RectTransform>()->GetLocalRect(), {540, 310, 200, 100}, "panel local");
    // Doubling about the centre (640, 360) gives 400x200, starting at 640 - 200 = 440 and 360 -
    // 100 = 260. The local rect above leaves the scale out.
    ExpectRect(panel->GetComponent<RectTransform>()->GetWorldRect(), {440, 260, 400, 200}, "panel");
    ExpectRect(badge->GetLocalRect(), {540, 390, 20, 20}, "badge local");
    // The badge hangs from the scaled panel's top-left corner at (440, 460). Its own scale is 1,
    // but the panel doubles it to 40, so it starts at y 420.
    ExpectRect(badge->GetWorldRect(), {440, 420, 40, 40}, "badge");
    EXPECT_EQ(badge->CanvasScale(), glm::vec2(2, 2));

    // Placing by world position lands the pivot there, whatever the scales above.
    badge->SetWorldPosition({600, 300});
    EXPECT_NEAR(badge->GetWorldPosition().x, 600, 1e-3f);
    EXPECT_NEAR(badge->GetWorldPosition().y, 300, 1e-3f);
    EXPECT_NEAR(badge->anchoredPosition.x, 80, 1e-3f); // (600 - 440) / 2
}

TEST_F(RectLayoutTest, DrawListFollowsHierarchyAndCanvasOrderAndSkipsHiddenBranches) {
    // The front canvas is created first but has the higher order, so its image must still come
    // last.
    GameObject* front = MakeCanvas("Front", 5);
    GameObject* back = MakeCanvas("Back", -1);
    MakeImage("f1", front, {0, 0}, {10, 10});
    GameObject* panel = MakeImage("panel", back, {0, 0}, {500, 500});
    MakeImage("child", panel, {0, 0}, {10, 10});
    MakeImage("hidden", panel, {0, 0}, {10, 10})->SetActive(false);
    MakeImage("off", panel, {0, 0}, {10, 10})->GetComponent<Image>()->SetEnabled(false);
    // An object without a RectTransform ends the walk for its branch, so the image below it is not
    // drawn either.
    GameObject* noRect = GameObject::Create("no rect", panel);
    MakeImage("under no rect", noRect, {0, 0}, {10, 10});
    MakeImage("b2", back, {0, 0}, {10, 10});
    GameObject* disabled = MakeCanvas("Disabled", 9);
    MakeImage("d", disabled, {0, 0}, {10, 10});
    disabled->GetComponent<Canvas>()->SetEnabled(false);

    std::vector<std::string> order;
    for (const UiDrawItem& item : UiScreen::Current().DrawList())
        order.push_back(item.graphic->GetGameObject()->name);
    EXPECT_EQ(order, (std::vector<std::string>{"panel", "child", "b2", "f1"}));
}

TEST_F(RectLayoutTest, ANestedCanvasThatOverridesSortingIsALayerOfItsOwn) {
    GameObject* low = MakeCanvas("Low", 1);
    MakeImage("l1", low, {0, 0}, {10, 10});
    GameObject* popup = MakeImage("popup", low, {100, 50}, {400, 300});
    GameObject* mask = MakeRect("mask", low, {0, 0}, {300, 720});
    mask->AddComponent<RectMask>();
    GameObject* clipped = MakeRect("clipped", mask, {0, 0}, {1280, 720});
    MakeImage("c1", clipped, {0, 0}, {1280, 720});
    MakeImage("l2", low, {0, 0}, {10, 10});
    GameObject* high = MakeCanvas("High", 2);
    MakeImage("h1", high, {0, 0}, {10, 10});
    MakeImage("p1", popup, {0, 0}, {10, 10});
    // Both nested canvases get their sort orders now, but the override stays off at first, so the
    // orders should not matter yet.
    auto* inner = popup->AddComponent<Canvas>();
    inner->sortOrder = 5;
    clipped->AddComponent<Canvas>()->sortOrder = 3;
    const UiRect popupRect = popup->GetComponent<RectTransform>()->GetScreenRect();

    // Asks for a fresh draw list on each call, so changes to orders and flags show without
    // stepping the world.
    auto order = [] {
        std::vector<std::string> names;
        for (const UiDrawItem& item : UiScreen::Current().DrawList())
            names.push_back(item.graphic->GetGameObject()->name);
        return names;
    };
    // Without the override a nested canvas stays in its parent's layer.
    EXPECT_EQ(order(), (std::vector<std::string>{"l1", "popup", "p1", "c1", "l2", "h1"}));

    inner->overrideSorting = true;
    clipped->GetComponent<Canvas>()->overrideSorting = true;
    // The layers now run 1, 2, 3, 5: Low, High, clipped, popup. The popup's own image moves along
    // with its children, and l2 closes the gap they leave in Low.
    EXPECT_EQ(order(), (std::vector<std::string>{"l1", "l2", "h1", "c1", "popup", "p1"}));
    // Its rect and scale stay those of a child; the mask above it still clips it.
    EXPECT_EQ(popup->GetComponent<RectTransform>()->GetScreenRect(), popupRect);
    for (const UiDrawItem& item : UiScreen::Current().DrawList()) {
        if (item.graphic->GetGameObject()->name == "c1") {
            // The mask is 300 wide, so c1 keeps that clip even though it is drawn in a layer of
            // its own.
            EXPECT_EQ(item.clip, (UiRect{0, 0, 300, 720}));
        }
    }

    // An equal order keeps the order the canvases were enabled in; a hidden parent hides the layer.
    inner->sortOrder = 2;
    EXPECT_EQ(order(), (std::vector<std::string>{"l1", "l2", "h1", "popup", "p1", "c1"}));
    high->GetComponent<Canvas>()->SetEnabled(false);
    high->GetComponent<Canvas>()->SetEnabled(true);
    EXPECT_EQ(order(), (std::vector<std::string>{"l1", "l2", "popup", "p1", "h1", "c1"}));
    // The popup and the clipped canvas both hang below Low, so disabling Low removes their layers
    // too, override or not.
    low->GetComponent<Canvas>()->SetEnabled(false);
    EXPECT_EQ(order(), (std::vector<std::string>{"h1"}));
    EXPECT_EQ(UiScreen::Current().CanvasLayers(), (std::vector<Canvas*>{high->GetComponent<Canvas>()}));
}

// The walk places each element from its parent's placement; what it reports
// must be exactly what each element's own look-up up the tree gives, through
// scales, off-centre pivots, stretched anchors, a nested canvas of either kind
// and a screen whose scale factor is not a round number.
TEST_F(RectLayoutTest, TheWalkPlacesEveryElementExactlyAsItsOwnLookUp) {
    // Neither 1366 / 1280 nor 777 / 720 is a round number, so differences in rounding between the
    // two calculations would show.
    Canvas::SetScreenSize(1366, 777);
    GameObject* canvas = MakeCanvas("Root", 0);
    GameObject* panel = MakeRect("panel", canvas, {101.3f, 57.7f}, {613.1f, 411.9f});
    auto* pr = panel->GetComponent<RectTransform>();
    pr->pivot = {0.3f, 0.8f};
    panel->GetTransform().SetLocalScale({1.37f, 0.83f, 1});
    GameObject* strip = MakeRect("strip", panel, {0, 0}, {-13.5f, 40.25f});
    auto* sr = strip->GetComponent<RectTransform>();
    // The strip stretches over the middle 80 percent of the panel's width, so its negative
    // sizeDelta is a shrink: 613.1 * 0.8 - 13.5 = 476.98 before scaling.
    sr->anchorMin = {0.1f, 0.25f};
    sr->anchorMax = {0.9f, 0.25f};
    strip->GetTransform().SetLocalScale({0.71f, 1.9f, 1});
    GameObject* nested = MakeImage("nested", strip, {3.3f, -7.1f}, {55.5f, 21.7f});
    nested->AddComponent<Canvas>();
    GameObject* layer = MakeImage("layer", panel, {-31.9f, 17.3f}, {90.1f, 66.6f});
    layer->GetTransform().SetLocalScale({1.11f, 0.93f, 1});
    layer->AddComponent<Canvas>()->overrideSorting = true;
    MakeImage("deep", layer, {7.7f, 9.9f}, {12.3f, 45.6f})->GetTransform().SetLocalScale({2.2f, 0.4f, 1});
    MakeImage("leaf", nested, {1.1f, 2.2f}, {3.3f, 4.4f});

    std::vector<std::string> seen;
    UiScreen::Current().VisitShown(
        [&](GameObject& go, RectTransform& rect, const UiRect& screen, const UiRect&) {
            seen.push_back(go.name);
            // Compared exactly, with no tolerance. Changing the order of the float operations in
            // just one of the two calculations can make this fail.
            EXPECT_EQ(screen, rect.GetScreenRect()) << go.name;
        });
    // Without this check a walk that visited nothing would pass, since the comparison runs inside
    // the callback. The list also shows that elements without an image are visited, unlike in the
    // draw list.
    EXPECT_EQ(seen, (std::vector<std::string>{"Root", "panel", "strip", "nested", "leaf", "layer", "deep"}));
}
