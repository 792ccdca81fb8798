#include "RenderTest.h"

#include <cmath>
#include <glm/gtc/constants.hpp>

using namespace engine;

namespace {

const Rgb kBlue{0, 0, 255};
const Rgb kRed{255, 0, 0};

class SceneRenderTest : public RenderTest {};

} // namespace

TEST_F(SceneRenderTest, RedCubeInFrontOfTheCameraIsRedInTheMiddleOfTheScreenshot) {
    MakeCamera();
    MakeMesh(PrimitiveType::Cube, {0, 0, 0}, {1, 0, 0, 1});
    world.Step(1.0 / 60);
    std::string path = (TempDir() / "cube.png").string();
    ASSERT_TRUE(renderer->Screenshot(path));

    auto shot = Texture::FromFile(path);
    ASSERT_TRUE(shot);
    ASSERT_EQ(shot->Width(), kWidth);
    ASSERT_EQ(shot->Height(), kHeight);
    EXPECT_TRUE(Near(At(*shot, kWidth / 2, kHeight / 2), kRed)) << At(*shot, kWidth / 2, kHeight / 2);
    for (auto [x, y] : {std::pair{0, 0}, {kWidth - 1, 0}, {0, kHeight - 1}, {kWidth - 1, kHeight - 1}})
        EXPECT_TRUE(Near(At(*shot, x, y), kBlue)) << x << "," << y << " " << At(*shot, x, y);

    // The file holds exactly what the back buffer holds.
    auto live = renderer->Capture();
    EXPECT_EQ(live->Pixels(), shot->Pixels());
}

TEST_F(SceneRenderTest, ScreenshotToAnUnwritablePlaceFailsWithALoggedError) {
    MakeCamera();
    world.Step(1.0 / 60);
    EXPECT_FALSE(renderer->Screenshot((TempDir() / "no/such/folder/x.png").string()));
    EXPECT_TRUE(log.ContainsError("cannot write"));
}

TEST_F(SceneRenderTest, PositiveXIsToTheRightAndUpIsUpAsTheCameraProjectsIt) {
    Camera* cam = MakeCamera();
    struct Case {
        glm::vec3 position;
        int quadrantX, quadrantY; // 0 left/top half, 1 right/bottom half
    };
    const Case cases[] = {{{1.5f, 1.0f, 0}, 1, 0}, {{-1.5f, 1.0f, 0}, 0, 0}, {{1.5f, -1.0f, 0}, 1, 1}};
    for (const Case& c : cases) {
        MeshRenderer* mr = MakeMesh(PrimitiveType::Cube, c.position, {1, 0, 0, 1});
        auto shot = Frame();
        glm::vec3 projected = cam->WorldToScreenPoint(c.position);
        int px = int(projected.x), py = int(projected.y);
        EXPECT_EQ(px >= kWidth / 2, c.quadrantX == 1) << c.position.x;
        EXPECT_EQ(py >= kHeight / 2, c.quadrantY == 1) << c.position.y;
        EXPECT_NEAR(projected.z, 5.0f, 1e-4f);
        // The cube is drawn where the camera says it projects.
        EXPECT_TRUE(Near(At(*shot, px, py), kRed)) << px << "," << py << " " << At(*shot, px, py);
        Destroy(mr->GetGameObject());
    }
}

TEST_F(SceneRenderTest, TheActiveCameraWithTheHighestPriorityIsDrawn) {
    MakeMesh(PrimitiveType::Cube, {0, 0, 0}, {1, 0, 0, 1});
    const Rgb green{0, 255, 0};
    Camera* low = MakeCamera({0, 0, -5}, 60, 1, {0, 0, 1, 1});
    Camera* high = MakeCamera({0, 0, -5}, 60, 5, {0, 1, 0, 1});
    auto corner = [&] { return At(*Frame(), 0, 0); };

    EXPECT_TRUE(Near(corner(), green));
    EXPECT_EQ(Camera::Main(), high);
    high->priority = 0;
    EXPECT_TRUE(Near(corner(), kBlue));
    // Equal priorities: the one enabled last wins.
    high->priority = 1;
    EXPECT_TRUE(Near(corner(), green));
    low->SetEnabled(false);
    low->SetEnabled(true);
    EXPECT_TRUE(Near(corner(), kBlue));
    // An inactive camera is not drawn, whatever its priority.
    high->priority = 100;
    high->GetGameObject()->SetActive(false);
    EXPECT_TRUE(Near(corner(), kBlue));
    // No camera at all: a black screen, and no crash.
    low->GetGameObject()->SetActive(false);
    EXPECT_TRUE(Near(corner(), {0, 0, 0}));
    EXPECT_EQ(Camera::Main(), nullptr);
}

TEST_F(SceneRenderTest, FieldOfViewSetsHowWideAnObjectIs) {
    Camera* cam = MakeCamera();
    MakeMesh(PrimitiveType::Cube, {0, 0, 0}, {1, 0, 0, 1});
    int previous = 0;
    for (float fov : {90.0f, 60.0f, 30.0f}) {
        cam->fieldOfView = fov;
        // The front face is 4.5 away: its width over the visible height there.
        float expected = float(kHeight) / (2.0f * 4.5f * std::tan(glm::radians(fov) / 2.0f));
        int width = Span(*Frame(), kBlue, kHeight / 2, true);
        EXPECT_NEAR(width, expected, 2.0f) << fov;
        EXPECT_GT(width, previous) << "narrower field, bigger object";
        previous = width;
    }
}

TEST_F(SceneRenderTest, EveryPrimitiveFacesOutwardsAndIsLitFromTheFront) {
    MakeCamera({0, 0, -5}, 60);
    GameObject* sun = GameObject::Create("Sun");
    auto* light = sun->AddComponent<Light>();
    const Color grey{0.5f, 0.5f, 0.5f, 1};
    // Full light from behind the camera: 0.5 x (0.35 + 1); from behind the object: 0.5 x 0.35.
    const int lit = int(std::lround(0.5 * 1.35 * 255)), dark = int(std::lround(0.5 * 0.35 * 255));
    for (auto kind : {PrimitiveType::Cube, PrimitiveType::Sphere, PrimitiveType::Capsule,
                      PrimitiveType::Cylinder, PrimitiveType::Plane, PrimitiveType::Quad}) {
        MeshRenderer* mr = MakeMesh(kind, {0, 0, 0}, grey);
        if (kind == PrimitiveType::Plane) {
            // Stand the plane up to face the camera.
            for (float x : {90.0f, -90.0f})
                if (glm::length(Transform::FromEuler({x, 0, 0}) * glm::vec3(0, 1, 0) - glm::vec3(0, 0, -1)) <
                    1e-3f)
                    mr->GetTransform().SetEulerAngles({x, 0, 0});
        }
        sun->GetTransform().SetEulerAngles({0, 0, 0}); // shining along +Z, as the camera looks
        Rgb front = At(*Frame(), kWidth / 2, kHeight / 2);
        EXPECT_TRUE(Near(front, {lit, lit, lit}, 6)) << int(kind) << " " << front;
        sun->GetTransform().SetEulerAngles({0, 180, 0});
        Rgb back = At(*Frame(), kWidth / 2, kHeight / 2);
        EXPECT_TRUE(Near(back, {dark, dark, dark}, 6)) << int(kind) << " " << back;
        Destroy(mr->GetGameObject());
    }
    // Turning away: a one-sided quad seen from behind is not drawn at all.
    light->SetEnabled(false);
    MeshRenderer* quad = MakeMesh(PrimitiveType::Quad, {0, 0, 0}, grey);
    EXPECT_TRUE(Near(At(*Frame(), kWidth / 2, kHeight / 2), {128, 128, 128}, 2)) << "unlit without a light";
    quad->GetTransform().SetEulerAngles({0, 180, 0});
    EXPECT_TRUE(Near(At(*Frame(), kWidth / 2, kHeight / 2), kBlue));
}

TEST_F(SceneRenderTest, OutlinedObjectsGetASilhouetteOfTheirOutlineWidth) {
    MakeCamera();
    MeshRenderer* cube = MakeMesh(PrimitiveType::Cube, {0, 0, 0}, {1, 0, 0, 1});
    cube->outlineColor = {0, 1, 0, 1};
    cube->outlineWidth = 4;
    int plain = Span(*Frame(), kBlue, kHeight / 2, true);
    cube->SetOutlined(true);
    auto shot = Frame();
    int outlined = Span(*shot, kBlue, kHeight / 2, true);
    EXPECT_NEAR(outlined - plain, 2 * 4, 2) << plain << " " << outlined;
    // The ring is the outline colour and the object inside keeps its own.
    int right = kWidth / 2 + plain / 2;
    EXPECT_TRUE(Near(At(*shot, right + 2, kHeight / 2), {0, 255, 0})) << At(*shot, right + 2, kHeight / 2);
    EXPECT_TRUE(Near(At(*shot, kWidth / 2, kHeight / 2), kRed));
    EXPECT_TRUE(Near(At(*shot, right + 8, kHeight / 2), kBlue));
    // Above and below too, not just at the sides.
    EXPECT_NEAR(Span(*shot, kBlue, kWidth / 2, false), outlined, 2);
}
