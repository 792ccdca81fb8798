/*
 * Checks how the quality level changes what is drawn, and how a sky fills the background. The
 * first test reads the table of levels; the others build a small scene, draw it with Frame() and
 * compare single pixels. The level belongs to Device, not to the test, so RenderTest::SetUp puts
 * it back to the top one before each test. A level has to be set before the Frame() that should
 * show it.
 */
#include "RenderTest.h"

#include "engine/render/RenderQuality.h"
#include "engine/render/Sky.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <epoxy/gl.h>

using namespace engine;

namespace {

// The clear colour MakeCamera uses by default, so a blue pixel is one that nothing was drawn on.
const Rgb kBlue{0, 0, 255};
const Rgb kRed{255, 0, 0};

class QualityRenderTest : public RenderTest {
protected:
    // A white UI square by its top-left corner in screen pixels.
    void MakeUiSquare(int left, int top, int side) {
        GameObject* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>()->referenceResolution = {float(kWidth), float(kHeight)};
        GameObject* go = GameObject::Create("Square", canvas);
        auto* r = go->AddComponent<RectTransform>();
        r->anchorMin = r->anchorMax = r->pivot = {0, 0};
        // Positions count up from the bottom-left corner, so the top has to be turned round: top
        // 20 and side 30 in a window 240 high give 240 - 20 - 30 = 190.
        r->anchoredPosition = {float(left), float(kHeight - top - side)};
        r->sizeDelta = {float(side), float(side)};
        go->AddComponent<Image>()->color = Color::White();
    }
};

} // namespace

TEST_F(QualityRenderTest, LevelsGrowFromCheapestToDearestAndClampOutsideTheirRange) {
    EXPECT_EQ(RenderQuality::ForLevel(0).shadowMapSize, 0) << "the lowest level has no shadows";
    EXPECT_GT(RenderQuality::ForLevel(3).shadowMapSize, 0) << "the default level has shadows";
    EXPECT_EQ(RenderQuality::ForLevel(3).shadowTaps, 1) << "compared at the nearest texel";
    EXPECT_EQ(RenderQuality::ForLevel(4).shadowTaps, 4) << "the high level's are soft";
    EXPECT_EQ(RenderQuality::ForLevel(3).samples, 1);
    EXPECT_EQ(RenderQuality::ForLevel(4).samples, 4);
    for (int level = 1; level < Device::QualityLevelCount; ++level) {
        const RenderQuality& a = RenderQuality::ForLevel(level - 1);
        const RenderQuality& b = RenderQuality::ForLevel(level);
        EXPECT_LE(a.renderScale, b.renderScale) << level;
        EXPECT_LE(a.samples, b.samples) << level;
        EXPECT_LE(a.shadowMapSize, b.shadowMapSize) << level;
        // Strictly less, unlike the values above: neighbouring levels may share those, but each
        // must see farther than the one below.
        EXPECT_LT(a.drawDistance, b.drawDistance) << level;
    }
    // Comparing addresses shows that a level out of range gives the very entry at the nearer end,
    // not a copy or a default.
    EXPECT_EQ(&RenderQuality::ForLevel(-3), &RenderQuality::ForLevel(0));
    EXPECT_EQ(&RenderQuality::ForLevel(99), &RenderQuality::ForLevel(Device::QualityLevelCount - 1));
}

TEST_F(QualityRenderTest, TheSceneIsDrawnAtTheLevelsScaleAndTheUiAtTheWindowsPixels) {
    MakeCamera();
    MakeMesh(PrimitiveType::Cube, {0, 0, 0}, {1, 0, 0, 1});
    MakeUiSquare(10, 20, 30);
    GLint mostSamples = 1;
    // A driver may offer fewer samples than a level asks for, so the expected count below is the
    // smaller of the two.
    glGetIntegerv(GL_MAX_SAMPLES, &mostSamples);
    for (int level = 0; level < Device::QualityLevelCount; ++level) {
        Device::SetQualityLevel(level);
        const RenderQuality& q = RenderQuality::ForLevel(level);
        auto shot = Frame();
        ASSERT_EQ(shot->Width(), kWidth);
        ASSERT_EQ(shot->Height(), kHeight);
        EXPECT_EQ(renderer->SceneSize(),
                  glm::ivec2(std::lround(kWidth * q.renderScale), std::lround(kHeight * q.renderScale)))
            << level;
        EXPECT_EQ(renderer->SceneSamples(), std::min(q.samples, int(mostSamples))) << level;
        // The scene is stretched over the whole window...
        EXPECT_TRUE(Near(At(*shot, kWidth / 2, kHeight / 2), kRed)) << level;
        // The last pixel would not be the clear colour if a scaled-down scene filled just a part
        // of the window.
        EXPECT_TRUE(Near(At(*shot, kWidth - 1, kHeight - 1), kBlue)) << level;
        // ...and the UI keeps sharp edges: its first and last pixels are its own colour.
        for (auto [x, y] : {std::pair{10, 20}, {39, 49}})
            EXPECT_TRUE(Near(At(*shot, x, y), {255, 255, 255}, 2)) << level << " " << At(*shot, x, y);
        // The square covers columns 10 to 39 and rows 20 to 49, so this pixel and the next one
        // checked lie just outside it.
        EXPECT_TRUE(Near(At(*shot, 9, 20), kBlue, 2)) << level;
        EXPECT_TRUE(Near(At(*shot, 40, 49), kBlue, 2)) << level;
    }
}

TEST_F(QualityRenderTest, MultisamplingBlendsTheEdgesOfASlantedCube) {
    if (GLint most = 0; glGetIntegerv(GL_MAX_SAMPLES, &most), most < 4)
        GTEST_SKIP() << "no 4x multisampling on this driver";
    MakeCamera();
    MeshRenderer* cube = MakeMesh(PrimitiveType::Cube, {0, 0, 0}, {1, 0, 0, 1});
    // Upright edges would run along the pixel columns and cover them all alike; the tilt makes the
    // coverage vary from row to row.
    cube->GetTransform().SetRotation(Transform::FromEuler({0, 0, 20}));
    Device::SetQualityLevel(Device::QualityLevelCount - 1);
    auto shot = Frame();
    // Pixels along the cube's slanted edge are part red, part blue.
    int blended = 0;
    // The front face is about 46 pixels wide, and turned by 20 degrees it spans about 59 rows, so
    // these 60 rows hold all of it.
    for (int y = kHeight / 2 - 30; y < kHeight / 2 + 30; ++y)
        for (int x = 0; x < kWidth; ++x) {
            Rgb c = At(*shot, x, y);
            // Pure red and pure blue both fail this. An even mix of four samples with one red is
            // about 64 red and 191 blue, and passes.
            blended += c.r > 40 && c.r < 215 && c.b > 40 && c.b < 215 ? 1 : 0;
        }
    EXPECT_GT(blended, 40);
}

TEST_F(QualityRenderTest, MeshesBeyondTheDrawDistanceAreLeftOut) {
    MakeCamera();
    // 80 metres away and 20 wide: as big on screen as a unit cube at 4.
    MeshRenderer* far = MakeMesh(PrimitiveType::Cube, {0, 0, 75}, {1, 0, 0, 1});
    far->GetTransform().SetLocalScale({20, 20, 20});
    // Moves the far plane well behind the cube, whose nearest face is 70 away, so that the draw
    // distance alone decides whether it shows.
    Camera::Main()->farClipPlane = 500;
    Device::SetQualityLevel(0);
    ASSERT_LT(RenderQuality::ForLevel(0).drawDistance, 60.0f);
    EXPECT_TRUE(Near(At(*Frame(), kWidth / 2, kHeight / 2), kBlue));
    Device::SetQualityLevel(Device::QualityLevelCount - 1);
    EXPECT_TRUE(Near(At(*Frame(), kWidth / 2, kHeight / 2), kRed));
}

TEST_F(QualityRenderTest, ASkyFillsWhatNoMeshCoversWithItsGradient) {
    Camera* camera = MakeCamera({0, 0, -5}, 90);
    MakeMesh(PrimitiveType::Cube, {0, 0, 0}, {1, 0, 0, 1});
    auto* sky = GameObject::Create("Sky")->AddComponent<Sky>();
    sky->zenithColor = {0, 0, 1, 1};
    sky->horizonColor = {1, 1, 1, 1};
    sky->groundColor = {0, 1, 0, 1};
    camera->clearColor = {0, 0, 0, 1};
    auto shot = Frame();
    // Column 5 is far to the left of the cube, which is about 27 pixels wide in the middle, so all
    // three see the sky.
    const Rgb top = At(*shot, 5, 0), horizon = At(*shot, 5, kHeight / 2), bottom = At(*shot, 5, kHeight - 1);
    // Looking level with a 90 degree view: 45 degrees up at the top, the horizon in the middle.
    EXPECT_TRUE(top.b > 200 && top.r < 160 && top.r > 20) << top;
    EXPECT_TRUE(Near(horizon, {255, 255, 255}, 12)) << horizon;
    EXPECT_TRUE(bottom.g > 200 && bottom.r < 60) << bottom;
    EXPECT_TRUE(Near(At(*shot, kWidth / 2, kHeight / 2), kRed)) << "the sky stays behind the meshes";
    // Without it, the camera's clear colour again.
    Destroy(sky->GetGameObject());
    EXPECT_TRUE(Near(At(*Frame(), 5, 0), {0, 0, 0}));
}
