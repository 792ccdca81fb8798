#include "RenderTest.h"

#include "engine/render/TextCache.h"
#include "engine/serialize/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toast.h"

#include <fstream>
#include <set>

using namespace engine;

namespace {

const Rgb kBlack{0, 0, 0};
const Rgb kWhite{255, 255, 255};

// No camera, so the UI draws over black. One canvas unit is one pixel.
class UiRenderTest : public RenderTest {
protected:
    GameObject* MakeCanvas(int sortOrder = 0) {
        GameObject* go = GameObject::Create("Canvas");
        go->AddComponent<RectTransform>();
        auto* c = go->AddComponent<Canvas>();
        c->referenceResolution = {float(kWidth), float(kHeight)};
        c->sortOrder = sortOrder;
        return go;
    }
    // A rect by its bottom-left corner in canvas units (y up).
    GameObject* MakeRect(GameObject* parent, glm::vec2 corner, glm::vec2 size) {
        GameObject* go = GameObject::Create("Rect", parent);
        auto* r = go->AddComponent<RectTransform>();
        r->anchorMin = r->anchorMax = r->pivot = {0, 0};
        r->anchoredPosition = corner;
        r->sizeDelta = size;
        return go;
    }
    Image* MakeImage(GameObject* parent, glm::vec2 corner, glm::vec2 size, Color color = Color::White()) {
        auto* image = MakeRect(parent, corner, size)->AddComponent<Image>();
        image->color = color;
        return image;
    }
    Text* MakeText(GameObject* parent, const std::string& s, int fontSize = 48) {
        auto* text = MakeRect(parent, {10, 80}, {300, 80})->AddComponent<Text>();
        text->text = s;
        text->fontSize = fontSize;
        text->alignment = Text::Alignment::MiddleCenter;
        return text;
    }
    // Screen rows of a rect given in canvas units.
    static int Top(glm::vec2 corner, glm::vec2 size) { return kHeight - int(corner.y + size.y); }
    void WritePng(const std::string& path, int w, int h, std::vector<uint8_t> rgba) {
        std::filesystem::path file = TempDir() / path;
        std::filesystem::create_directories(file.parent_path());
        ASSERT_TRUE(Texture(w, h, std::move(rgba)).WritePng(file.string()));
    }
};

} // namespace

TEST_F(UiRenderTest, CjkHeadingsDrawTheirGlyphsInsideTheirRect) {
    GameObject* canvas = MakeCanvas();
    Text* text = MakeText(canvas, "");
    std::set<std::string> pictures; // a picture's bytes
    for (const char* heading : {"主菜单", "角色的选择", "关卡选择", "玩游戏"}) {
        text->SetText(heading);
        auto shot = Frame();
        // Screen rows 80..160 hold the rect (canvas y 80..160 of 240).
        int inside = Count(*shot, kBlack, 10, 80, 310, 160);
        EXPECT_GT(inside, 300) << heading;
        EXPECT_EQ(Count(*shot, kBlack, 0, 0, kWidth, kHeight), inside) << heading << " drew outside its rect";
        pictures.emplace(shot->Pixels().begin(), shot->Pixels().end());
    }
    EXPECT_EQ(pictures.size(), 4u) << "each heading has its own glyphs";

    // Real glyph shapes, not boxes: one stroke covers far less than a dense character.
    auto ink = [&](const char* s) {
        text->SetText(s);
        auto shot = Frame();
        return Count(*shot, kBlack, 0, 0, kWidth, kHeight);
    };
    EXPECT_LT(ink("一") * 3, ink("菜"));
    EXPECT_FALSE(log.ContainsError("Text"));
}

TEST_F(UiRenderTest, TextKeepsItsColourAlignmentAndOneTexturePerString) {
    GameObject* canvas = MakeCanvas();
    Text* text = MakeText(canvas, "主菜单", 32);
    text->color = {1, 0, 0, 1};
    struct Case {
        Text::Alignment alignment;
        int x0, x1; // the columns of the rect its ink must stay in
    };
    const Case cases[] = {{Text::Alignment::MiddleLeft, 10, 120},
                          {Text::Alignment::MiddleCenter, 100, 220},
                          {Text::Alignment::MiddleRight, 200, 310}};
    for (const Case& c : cases) {
        text->alignment = c.alignment;
        auto shot = Frame();
        int all = Count(*shot, kBlack, 0, 0, kWidth, kHeight);
        EXPECT_GT(all, 100);
        EXPECT_EQ(Count(*shot, kBlack, c.x0, 80, c.x1, 160), all) << int(c.alignment);
        bool red = false;
        for (int x = 0; x < kWidth && !red; ++x)
            red = Near(At(*shot, x, 120), {255, 0, 0}, 40);
        EXPECT_TRUE(red);
    }
    // Strings are rasterised once while they are drawn, and freed once they are not.
    size_t before = renderer->Texts().Count();
    world.RunFor(0.5);
    EXPECT_EQ(renderer->Texts().Count(), before);
    for (int i = 0; i < int(TextCache::kKeepFrames) + 20; ++i) {
        text->SetText("计时 " + std::to_string(i));
        world.Step(1.0 / 60);
    }
    EXPECT_LE(renderer->Texts().Count(), TextCache::kKeepFrames + 2);
}

TEST_F(UiRenderTest, OneOpenFontDrawsEachStringAtItsOwnSize) {
    TextCache& texts = renderer->Texts();
    auto height = [&](int pixels, const std::string& s) {
        const TextCache::Rendered* r = texts.Get({}, pixels, 0, TextCache::Align::Left, s);
        return r ? r->height : -1;
    };
    const int small = height(20, "Hg one"), big = height(40, "Hg two"), again = height(20, "Hg three");
    EXPECT_GT(small, 0);
    EXPECT_EQ(again, small) << "back at the first size after another one";
    EXPECT_GE(big, small * 3 / 2);
    EXPECT_EQ(height(40, "Hg four"), big);
}

TEST_F(UiRenderTest, MissingFontsAreLoggedAndTextStillShows) {
    Resources::SetContentRoot(TempDir());
    GameObject* canvas = MakeCanvas();
    Text* text = MakeText(canvas, "主菜单");
    // A content font that is not there: logged once, the default one draws instead.
    text->font = "Fonts/Missing.ttf";
    auto shot = Frame();
    world.RunFor(0.2);
    EXPECT_EQ(log.Count("cannot open font"), 1);
    EXPECT_GT(Count(*shot, kBlack, 0, 0, kWidth, kHeight), 300);
    // Not even the default font, missing or damaged: one error each, and the
    // built-in letters draw the Latin text (other characters as '?').
    const std::filesystem::path damaged = TempDir() / "damaged.ttc";
    std::ofstream(damaged) << "not a font";
    for (const std::filesystem::path& bad : {TempDir() / "none.ttc", damaged}) {
        renderer->Texts().SetDefaultFont(bad.string());
        EXPECT_FALSE(renderer->Texts().OpenDefaultFont());
        text->SetText("Play " + bad.filename().string() + " 玩");
        shot = Frame();
        world.RunFor(0.2);
        EXPECT_GT(Count(*shot, kBlack, 0, 0, kWidth, kHeight), 100) << bad;
        EXPECT_TRUE(log.ContainsError(bad.filename().string()));
        EXPECT_EQ(log.Count("cannot open font '" + bad.string()), 1);
    }
}

TEST_F(UiRenderTest, FilledImageAtHalfCoversHalfItsRect) {
    GameObject* canvas = MakeCanvas();
    const glm::vec2 corner{60, 70}, size{200, 100};
    Image* image = MakeImage(canvas, corner, size);
    image->imageType = Image::Type::Filled;
    image->SetFillAmount(0.5f);
    const int x0 = 60, y0 = Top(corner, size), x1 = 260, y1 = y0 + 100, xm = 160, ym = y0 + 50;
    struct Case {
        Image::FillMethod method;
        int origin;
        bool clockwise;
        int fx0, fy0, fx1, fy1; // the half that shows
    };
    const Case cases[] = {
        {Image::FillMethod::Horizontal, 0, true, x0, y0, xm, y1}, // from the left
        {Image::FillMethod::Horizontal, 1, true, xm, y0, x1, y1}, // from the right
        {Image::FillMethod::Vertical, 0, true, x0, ym, x1, y1},   // from the bottom
        {Image::FillMethod::Vertical, 1, true, x0, y0, x1, ym},   // from the top
        {Image::FillMethod::Radial360, 0, true, x0, y0, xm, y1},  // bottom, clockwise: the left
        {Image::FillMethod::Radial360, 0, false, xm, y0, x1, y1}, // bottom, anticlockwise: the right
        {Image::FillMethod::Radial360, 2, true, xm, y0, x1, y1},  // top, clockwise: the right
    };
    for (const Case& c : cases) {
        image->fillMethod = c.method;
        image->fillOrigin = c.origin;
        image->fillClockwise = c.clockwise;
        auto shot = Frame();
        int half = (c.fx1 - c.fx0) * (c.fy1 - c.fy0);
        int shown = Count(*shot, kBlack, c.fx0, c.fy0, c.fx1, c.fy1);
        int all = Count(*shot, kBlack, 0, 0, kWidth, kHeight);
        // The dividing line may blend one row or column of pixels.
        EXPECT_NEAR(shown, half, 200) << int(c.method) << " " << c.origin;
        EXPECT_NEAR(all, half, 200) << int(c.method) << " " << c.origin;
        EXPECT_TRUE(Near(At(*shot, (c.fx0 + c.fx1) / 2, (c.fy0 + c.fy1) / 2), kWhite));
    }
    image->SetFillAmount(0.0f);
    EXPECT_EQ(Count(*Frame(), kBlack, 0, 0, kWidth, kHeight), 0);
    image->imageType = Image::Type::Simple;
    EXPECT_EQ(Count(*Frame(), kBlack, 0, 0, kWidth, kHeight), 200 * 100);
}

TEST_F(UiRenderTest, ButtonsShowFourLooksAndFadeBetweenThem) {
    GameObject* canvas = MakeCanvas();
    Image* image = MakeImage(canvas, {100, 100}, {100, 40}, {0.6f, 0.6f, 0.6f, 1.0f});
    auto* button = image->GetGameObject()->AddComponent<Button>();
    const int cx = 150, cy = kHeight - 120;
    // The look a state settles on, after its fade.
    auto settled = [&] {
        world.RunFor(button->fadeDuration * 2);
        return At(*Frame(), cx, cy);
    };
    EXPECT_TRUE(Near(settled(), {153, 153, 153}, 3)) << settled();
    // Hovered by the mouse, then focused by the keyboard: brighter.
    EventSystem::Current().PointerHover(float(cx), float(cy));
    EXPECT_TRUE(Near(settled(), {191, 191, 191}, 3)) << settled();
    EventSystem::Current().PointerHover(5, 5);
    EXPECT_TRUE(Near(settled(), {153, 153, 153}, 3)) << settled();
    EventSystem::Current().SetFocus(button->GetGameObject());
    EXPECT_TRUE(Near(settled(), {191, 191, 191}, 3)) << settled();
    EventSystem::Current().SetFocus(nullptr);
    settled();
    // Pressed: darker, reached through a fade, not in one jump.
    EventSystem::Current().PointerDown(float(cx), float(cy));
    Rgb between = At(*Frame(), cx, cy);
    EXPECT_LT(between.r, 150) << between;
    EXPECT_GT(between.r, 122) << between;
    EXPECT_TRUE(Near(settled(), {119, 119, 119}, 3)) << settled();
    EventSystem::Current().PointerUp(float(cx), float(cy));
    EXPECT_TRUE(Near(settled(), {153, 153, 153}, 3)) << settled();
    // Disabled: greyer, at half opacity over the black behind it.
    button->SetInteractable(false);
    EXPECT_TRUE(Near(settled(), {60, 60, 60}, 3)) << settled();
}

TEST_F(UiRenderTest, CanvasesDrawBySortOrderMasksClipAndTheFaderAndToastGoOnTop) {
    GameObject* low = MakeCanvas(0);
    GameObject* high = MakeCanvas(5);
    MakeImage(low, {0, 0}, {float(kWidth), float(kHeight)}, {1, 0, 0, 1});
    MakeImage(high, {0, 0}, {160, float(kHeight)}, {0, 1, 0, 1});
    auto shot = Frame();
    EXPECT_TRUE(Near(At(*shot, 80, 120), {0, 255, 0}));
    EXPECT_TRUE(Near(At(*shot, 240, 120), {255, 0, 0}));
    low->GetComponent<Canvas>()->sortOrder = 10;
    EXPECT_TRUE(Near(At(*Frame(), 80, 120), {255, 0, 0}));
    low->GetComponent<Canvas>()->sortOrder = 0;

    // A mask keeps its children inside its own rect.
    GameObject* mask = MakeRect(high, {200, 100}, {40, 40});
    mask->AddComponent<RectMask>();
    MakeImage(mask, {-100, -100}, {300, 300}, {0, 0, 1, 1});
    shot = Frame();
    EXPECT_EQ(Count(*shot, {255, 0, 0}, 160, 0, kWidth, kHeight), 40 * 40);
    EXPECT_TRUE(Near(At(*shot, 220, kHeight - 120), {0, 0, 255}));

    // A sliders's fill is an image following its value.
    GameObject* sliderGo = MakeRect(high, {0, 0}, {100, 20});
    GameObject* fill = MakeRect(sliderGo, {0, 0}, {0, 0});
    auto* fillRect = fill->GetComponent<RectTransform>();
    fillRect->anchorMax = {0, 1};
    fill->AddComponent<Image>()->color = Color::White();
    auto* slider = sliderGo->AddComponent<Slider>();
    slider->fillRect = fillRect;
    slider->SetValue(0.25f);
    EXPECT_EQ(Count(*Frame(), {0, 255, 0}, 0, kHeight - 10, 100, kHeight - 9), 25);

    // The fader: a full-screen black image on the top-most canvas hides everything...
    Image* fader = MakeImage(MakeCanvas(100), {0, 0}, {float(kWidth), float(kHeight)}, Color::Black());
    EXPECT_EQ(Count(*Frame(), kBlack, 0, 0, kWidth, kHeight), 0);
    fader->color.a = 0.5f;
    EXPECT_TRUE(Near(At(*Frame(), 240, 120), {128, 0, 0}, 2));
    fader->color.a = 1.0f;
    // ... but the platform's toast, which shows for two seconds.
    Toast::Show("已保存");
    shot = Frame();
    EXPECT_GT(Count(*shot, kBlack, 0, kHeight / 2, kWidth, kHeight), 60);
    EXPECT_EQ(Count(*shot, kBlack, 0, 0, kWidth, kHeight / 3), 0);
    world.RunFor(2.1);
    EXPECT_EQ(Count(*Frame(), kBlack, 0, 0, kWidth, kHeight), 0);
}

TEST_F(UiRenderTest, SpritesLoadFromContentAndBrokenOnesAreLoggedAndDrawnPlain) {
    Resources::SetContentRoot(TempDir());
    WritePng("UI/Red.png", 1, 1, {255, 0, 0, 255});
    { std::ofstream(TempDir() / "UI/Broken.png") << "not a picture"; }
    GameObject* canvas = MakeCanvas();
    Image* image = MakeImage(canvas, {0, 0}, {100, 100});
    image->SetSprite("UI/Red");
    EXPECT_TRUE(Near(At(*Frame(), 50, kHeight - 50), {255, 0, 0}));
    EXPECT_TRUE(image->picture);

    image->SetSprite("UI/Broken.png");
    auto shot = Frame();
    world.RunFor(0.2);
    EXPECT_TRUE(Near(At(*shot, 50, kHeight - 50), kWhite));
    EXPECT_EQ(log.Count("UI/Broken.png"), 1);
    // A picture made at run time (a download) goes straight in.
    image->picture = std::make_shared<Texture>(1, 1, std::vector<uint8_t>{0, 255, 0, 255});
    EXPECT_TRUE(Near(At(*Frame(), 50, kHeight - 50), {0, 255, 0}));
}

TEST_F(UiRenderTest, QuadsJoinTheLatestBatchOfTheirKindThatNothingDrawnLaterOverlaps) {
    GameObject* canvas = MakeCanvas();
    Frame();
    ASSERT_EQ(renderer->DrawCalls(), 0);

    // Plain images and texts in turn, each text over the image before it:
    // the images in one call, the texts in a second one after it.
    for (int i = 0; i < 5; ++i) {
        MakeImage(canvas, {float(i) * 60, 0}, {50, 50}, {1, 0, 0, 1});
        Text* label = MakeText(canvas, std::to_string(i), 30);
        label->GetRectTransform()->anchoredPosition = {float(i) * 60, 0};
        label->GetRectTransform()->sizeDelta = {50, 50};
    }
    EXPECT_EQ((Frame(), renderer->DrawCalls()), 2);
    // A blue image drawn later covers the right half of the last label: it goes after the texts.
    MakeImage(canvas, {265, 0}, {25, 50}, {0, 0, 1, 1});
    auto shot = Frame();
    EXPECT_EQ(renderer->DrawCalls(), 3);
    Rgb red{255, 0, 0}, blue{0, 0, 255};
    EXPECT_GT(Count(*shot, red, 240, kHeight - 50, 265, kHeight), 10) << "the label shows over its image";
    EXPECT_EQ(Count(*shot, blue, 265, kHeight - 50, 290, kHeight), 0) << "the later image covers the label";

    // A masked group is a batch of its own; an image after it, clear of it, joins the first batch.
    GameObject* mask = MakeRect(canvas, {0, 100}, {100, 100});
    mask->AddComponent<RectMask>();
    MakeImage(mask, {0, 0}, {200, 200}, {0, 1, 0, 1});
    MakeImage(mask, {10, 10}, {20, 20}, {0, 0, 1, 1});
    MakeImage(canvas, {200, 100}, {20, 20}, {1, 1, 1, 1});
    shot = Frame();
    EXPECT_EQ(renderer->DrawCalls(), 4);
    EXPECT_EQ(Count(*shot, kBlack, 100, kHeight - 200, 200, kHeight - 100), 0) << "the mask clips";

    // A picture of its own is a batch; a plain image over it comes after it,
    // one beside it still joins the first batch.
    Image* picture = MakeImage(canvas, {250, 100}, {20, 20});
    picture->picture = std::make_shared<Texture>(1, 1, std::vector<uint8_t>{0, 255, 255, 255});
    MakeImage(canvas, {250, 130}, {20, 20}, {1, 1, 1, 1});
    EXPECT_EQ((Frame(), renderer->DrawCalls()), 5);
    MakeImage(canvas, {255, 105}, {10, 10}, {1, 1, 1, 1});
    EXPECT_EQ((Frame(), renderer->DrawCalls()), 6);
    // A partial radial fill is drawn alone.
    Image* dial = MakeImage(canvas, {250, 150}, {40, 40});
    dial->imageType = Image::Type::Filled;
    dial->fillMethod = Image::FillMethod::Radial360;
    dial->SetFillAmount(0.25f);
    MakeImage(canvas, {0, 150}, {10, 10});
    shot = Frame();
    EXPECT_EQ(renderer->DrawCalls(), 7)
        << "the dial alone; the image after it joins the one over the picture";
    EXPECT_TRUE(Near(At(*shot, 268, kHeight - 102), {0, 255, 255})) << At(*shot, 268, kHeight - 102);
    EXPECT_TRUE(Near(At(*shot, 260, kHeight - 110), kWhite)) << "over the picture";
    EXPECT_NEAR(Count(*shot, kBlack, 250, kHeight - 190, 290, kHeight - 150), 20 * 20, 40) << "a quarter";
    EXPECT_TRUE(Near(At(*shot, 5, kHeight - 155), kWhite));
}

TEST_F(UiRenderTest, AnOpaqueImageOverTheWholeScreenHidesWhatIsUnderItAndTheSceneIsNotDrawn) {
    MakeCamera();
    MakeMesh(PrimitiveType::Cube, {0, 0, 0}, {1, 0, 0, 1});
    GameObject* canvas = MakeCanvas();
    MakeImage(canvas, {100, 100}, {20, 20}, {0, 1, 0, 1}); // hidden
    Image* backdrop = MakeImage(canvas, {0, 0}, {float(kWidth), float(kHeight)}, {0.2f, 0.4f, 0.6f, 1});
    MakeImage(canvas, {10, 10}, {20, 20}, {1, 1, 1, 1});
    auto shot = Frame();
    EXPECT_EQ(renderer->Stats().drawn, 0);
    EXPECT_EQ(renderer->DrawCalls(), 1) << "the clear, then the white image";
    EXPECT_TRUE(Near(At(*shot, kWidth / 2, kHeight / 2), {51, 102, 153}, 2))
        << At(*shot, kWidth / 2, kHeight / 2);
    EXPECT_TRUE(Near(At(*shot, 110, kHeight - 110), {51, 102, 153}, 2));
    EXPECT_TRUE(Near(At(*shot, 20, kHeight - 20), kWhite));

    // See-through, it is drawn over the scene as before.
    backdrop->color.a = 0.5f;
    shot = Frame();
    EXPECT_EQ(renderer->Stats().drawn, 1);
    EXPECT_TRUE(Near(At(*shot, kWidth / 2, kHeight / 2), {153, 51, 76}, 3))
        << At(*shot, kWidth / 2, kHeight / 2);
}

TEST_F(UiRenderTest, TextPagesFillUpAndAreFreedWhenTheirStringsAre) {
    TextCache& texts = renderer->Texts();
    ASSERT_EQ(texts.PageCount(), 0u);
    std::set<unsigned> pages;
    for (int i = 0; i < 400 && pages.size() < 2; ++i) {
        const TextCache::Rendered* r =
            texts.Get({}, 40, 0, TextCache::Align::Left, "string " + std::to_string(i));
        ASSERT_NE(r, nullptr);
        EXPECT_TRUE(texts.IsPage(r->texture));
        pages.insert(r->texture);
    }
    EXPECT_EQ(texts.PageCount(), 2u);
    // Only the ink is kept and drawn: the glyphs' box inside the line's.
    const TextCache::Rendered* line = texts.Get({}, 40, 0, TextCache::Align::Left, "ace");
    ASSERT_NE(line, nullptr);
    EXPECT_GT(line->inkY, 0);
    EXPECT_LT(line->inkY + line->inkHeight, line->height);
    EXPECT_LE(line->inkX + line->inkWidth, line->width);
    const TextCache::Rendered* blank = texts.Get({}, 40, 0, TextCache::Align::Left, "   ");
    ASSERT_NE(blank, nullptr);
    EXPECT_EQ(blank->inkWidth, 0);
    EXPECT_GT(blank->width, 0);
    // Too big for a page: a texture of its own.
    const TextCache::Rendered* big = texts.Get({}, 300, 0, TextCache::Align::Left, "big big big");
    ASSERT_NE(big, nullptr);
    EXPECT_FALSE(texts.IsPage(big->texture));
    for (uint64_t i = 0; i <= TextCache::kKeepFrames; ++i)
        texts.EndFrame();
    EXPECT_EQ(texts.Count(), 0u);
    EXPECT_EQ(texts.PageCount(), 1u) << "the first page stays for its white block";
}
