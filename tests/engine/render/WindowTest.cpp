/*
 * Checks that the same small scene comes out right on different windows, after a resize, and once
 * the window is gone. The fixture tests open a window, build the scene in the world, then compare
 * captured pixels with the colours they expect. The last test has a world but no window, and looks
 * only at what the scene still keeps track of.
 */
#include "RenderTest.h"

#include "engine/render/RenderScene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

class WindowTest : public RenderTest {
protected:
    // Does nothing, so each test must call Open itself, before MakeScene: true asks for an OpenGL
    // ES context, false for one that is not.
    void SetUp() override {}
    // A red cube over blue and a white heading at the top.
    void MakeScene() {
        MakeCamera();
        MakeMesh(PrimitiveType::Cube, {0, 0, 0}, {1, 0, 0, 1});
        GameObject* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>()->referenceResolution = {float(kWidth), float(kHeight)};
        GameObject* title = GameObject::Create("Title", canvas);
        auto* r = title->AddComponent<RectTransform>();
        // Anchored along the whole top edge with no extra width, so the heading is as wide as its
        // canvas and 50 units high.
        r->anchorMin = {0, 1};
        r->anchorMax = {1, 1};
        r->pivot = {0.5f, 1};
        r->sizeDelta = {0, 50};
        auto* text = title->AddComponent<Text>();
        text->text = "关卡选择";
        text->alignment = Text::Alignment::MiddleCenter;
    }
    // Sample points come from the picture's own size: at 400x300 they are (200, 150) on the cube
    // and (2, 298) in the bottom-left corner.
    void ExpectScene(const Texture& shot, const char* what) {
        int w = shot.Width(), h = shot.Height();
        EXPECT_TRUE(Near(At(shot, w / 2, h / 2), {255, 0, 0})) << what;
        EXPECT_TRUE(Near(At(shot, 2, h - 2), {0, 0, 255})) << what;
        // Counts the pixels that differ from the blue background in the top 50 rows.
        EXPECT_GT(Count(shot, {0, 0, 255}, 0, 0, w, 50), 200) << what << ": the heading";
    }
};

} // namespace

TEST_F(WindowTest, OpenGlEsContextsDrawTheSamePicture) {
    Open(true);
    EXPECT_TRUE(window->IsGles()) << window->Description();
    MakeScene();
    auto shot = Frame();
    ExpectScene(*shot, "GLES 3.0");
    EXPECT_FALSE(log.ContainsError("Shader"));
}

TEST_F(WindowTest, ResizingTheWindowResizesTheFrameAndTheUiScreen) {
    Open(false);
    EXPECT_FALSE(window->IsGles());
    MakeScene();
    ExpectScene(*Frame(), "first size");
    window->SetSize(400, 300);
    world.Step(1.0 / 60);
    auto shot = Frame();
    EXPECT_EQ(shot->Width(), 400);
    EXPECT_EQ(shot->Height(), 300);
    EXPECT_EQ(Canvas::ScreenSize(), glm::vec2(400, 300));
    ExpectScene(*shot, "resized");
}

TEST_F(WindowTest, AWindowClosedBeforeTheWorldStopsTheRendererWithoutACrash) {
    Open(false);
    MakeScene();
    ExpectScene(*Frame(), "open");
    // The world and the renderer pointer are still used after this, so the renderer object has to
    // outlive its window.
    window.reset();
    world.RunFor(0.1);
    EXPECT_EQ(Renderer::Installed(), nullptr);
    EXPECT_EQ(renderer->Capture(), nullptr);
    EXPECT_FALSE(renderer->Screenshot((TempDir() / "none.png").string()));
    EXPECT_FALSE(std::filesystem::exists(TempDir() / "none.png"));
}

TEST(HeadlessRenderTest, WithoutAWindowNothingIsDrawnButCamerasAndRenderersAreKept) {
    World world;
    EXPECT_EQ(Renderer::Installed(), nullptr);
    GameObject* go = GameObject::Create("Thing");
    go->AddComponent<MeshRenderer>();
    auto* cam = GameObject::Create("Camera")->AddComponent<Camera>();
    world.RunFor(0.1);
    EXPECT_EQ(Camera::Main(), cam);
    EXPECT_EQ(RenderScene::Current().Renderers().size(), 1u);
    // The list is checked only after another step has run.
    Destroy(go);
    world.Step(1.0 / 60);
    EXPECT_TRUE(RenderScene::Current().Renderers().empty());
    EXPECT_EQ(Renderer::Installed(), nullptr);
}
