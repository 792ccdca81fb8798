/*
 * Runs scene JSON through the resource loader and checks it twice: in the fields of the loaded
 * components and in the pixels of a drawn frame. The fixture points the content root at a
 * temporary folder, writes a build list naming scene One and installs the resources into the
 * world. A test then writes Scenes/One.json itself and either loads and draws it or only has it
 * checked. Files have to be on disk before the call that reads them.
 */
#include "RenderTest.h"

#include "engine/render/RenderTypes.h"
#include "engine/serialize/Resources.h"

#include <fstream>

using namespace engine;

namespace {

class ContentRenderTest : public RenderTest {
protected:
    static void SetUpTestSuite() { RegisterRenderTypes(); }
    void SetUp() override {
        RenderTest::SetUp();
        Resources::SetContentRoot(TempDir());
        Write("config/build.json", R"({"scenes": ["One"]})");
        Resources::Install(world);
    }
    // Creates the parent folders first, since a file stream does not. The stream is a temporary,
    // so the file is flushed and closed when the statement ends and can be read straight away.
    void Write(const std::string& path, const std::string& text) {
        std::filesystem::path file = TempDir() / path;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }
};

} // namespace

TEST_F(ContentRenderTest, ScenesAuthorCamerasLightsAndMeshesWithEveryField) {
    // One white pixel: multiplied into the material's red it leaves red, so the colour checks
    // below hold with the texture applied.
    ASSERT_TRUE(Texture(1, 1, {255, 255, 255, 255}).WritePng((TempDir() / "white.png").string()));
    Write("Scenes/One.json", R"({"objects": [
      {"name": "Far", "position": [0, 0, -5],
       "components": [{"type": "Camera", "fieldOfView": 30, "nearClipPlane": 0.5, "farClipPlane": 50,
                       "clearColor": "#00ff00ff", "priority": 3}]},
      {"name": "Near", "position": [0, 0, -5], "components": [{"type": "Camera", "priority": 1}]},
      {"name": "Sun", "components": [{"type": "Light", "color": "#ffffffff", "intensity": 0.5,
                                      "ambientColor": "#808080ff"}]},
      {"name": "Ball", "components": [{"type": "MeshRenderer", "mesh": "Sphere", "outlined": true,
                                       "outlineColor": "#0000ffff", "outlineWidth": 3,
                                       "material": {"color": "#ff0000ff", "texture": "white.png"}}]}
    ]})");
    world.LoadScene("One");
    world.Step(1.0 / 60);
    ASSERT_FALSE(log.ContainsError("One")) << log.Lines().back().text;
    // Both cameras stand at the same place, so priority decides: Far with 3 beats Near with 1.
    Camera* cam = Camera::Main();
    ASSERT_TRUE(cam);
    EXPECT_EQ(cam->GetGameObject()->name, "Far");
    EXPECT_EQ(cam->fieldOfView, 30);
    EXPECT_EQ(cam->nearClipPlane, 0.5f);
    EXPECT_EQ(cam->farClipPlane, 50);
    auto* ball = world.ActiveScene().Find("Ball")->GetComponent<MeshRenderer>();
    EXPECT_EQ(ball->mesh, PrimitiveType::Sphere);
    EXPECT_EQ(ball->material.texture, "white.png");
    EXPECT_EQ(ball->outlineWidth, 3);

    auto shot = Frame();
    // The corner lies outside the ball and shows the clear colour that only Far sets.
    EXPECT_TRUE(Near(At(*shot, 0, 0), {0, 255, 0}));
    // Lit head-on from behind the camera: red x (ambient 0.5 + 0.5).
    EXPECT_TRUE(Near(At(*shot, kWidth / 2, kHeight / 2), {255, 0, 0}, 6))
        << At(*shot, kWidth / 2, kHeight / 2);
    // At 30 degrees the ball (radius 0.5, 5 away) spans 2 x 120 x tan(asin(0.1)) / tan(15) = 90
    // pixels, plus its blue ring.
    int width = Span(*shot, {0, 255, 0}, kHeight / 2, true);
    // 90 for the ball plus 3 on each side makes 96, so 93 to 99 passes.
    EXPECT_NEAR(width, 90 + 2 * 3, 3);
    // (The ring's last pixel is blended with the background by multisampling.)
    EXPECT_TRUE(Near(At(*shot, kWidth / 2 + width / 2 - 2, kHeight / 2), {0, 0, 255}, 40));
}

TEST_F(ContentRenderTest, UnknownMeshNamesAreLoadErrors) {
    Write("Scenes/One.json", R"({"objects": [{"name": "Thing",
      "components": [{"type": "MeshRenderer", "mesh": "Teapot"}]}]})");
    std::string error;
    EXPECT_FALSE(Resources::Check("Scenes/One", error));
    EXPECT_NE(error.find("Teapot"), std::string::npos) << error;
}
