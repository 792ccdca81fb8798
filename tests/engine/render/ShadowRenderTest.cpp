#include "RenderTest.h"

#include "engine/render/RenderQuality.h"

#include <algorithm>

using namespace engine;

namespace {

// A grey ground seen from above and to the side, lit by a sun coming down at
// 50 degrees from the +X side, with a grey box that can stand on it.
class ShadowRenderTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        camera = MakeCamera({0, 6, -8}, 60);
        camera->GetTransform().SetEulerAngles({35, 0, 0});
        GameObject* sun = GameObject::Create("Sun");
        sun->GetTransform().SetEulerAngles({50, -90, 0});
        light = sun->AddComponent<Light>();
        light->ambientColor = {0.3f, 0.3f, 0.3f, 1};
        ground = MakeMesh(PrimitiveType::Plane, {0, 0, 0}, {0.6f, 0.6f, 0.6f, 1});
        ground->GetTransform().SetLocalScale({3, 1, 3});
    }
    MeshRenderer* MakeBox(glm::vec3 position, float height) {
        MeshRenderer* box =
            MakeMesh(PrimitiveType::Cube, position + glm::vec3(0, height / 2, 0), {0.6f, 0.6f, 0.6f, 1});
        box->GetTransform().SetLocalScale({1, height, 1});
        return box;
    }
    // The picture's colour where a point of the ground is seen.
    Rgb Ground(const Texture& shot, glm::vec3 point) {
        glm::vec3 screen = camera->WorldToScreenPoint(point);
        return At(shot, int(screen.x), int(screen.y));
    }
    static int Luma(Rgb c) { return (c.r + c.g + c.b) / 3; }

    Camera* camera = nullptr;
    Light* light = nullptr;
    MeshRenderer* ground = nullptr;
};

} // namespace

TEST_F(ShadowRenderTest, ABoxShadesTheGroundAwayFromTheSunRightFromItsFoot) {
    MakeBox({0, 0, 0}, 2);
    for (int level : {3, 4, 5}) {
        Device::SetQualityLevel(level);
        auto shot = Frame();
        const int open = Luma(Ground(*shot, {-4, 0, 2}));
        const int ambient = int(0.6f * 0.3f * 255);
        // The sun comes from +X: the shadow lies on the -X side, touching the
        // box's foot (no gap under it) and reaching about 2 / tan(50) = 1.7 m out.
        for (float out : {0.6f, 0.65f, 1.0f, 1.4f}) {
            const int shaded = Luma(Ground(*shot, {-out, 0, -0.2f}));
            EXPECT_NEAR(shaded, ambient, 12) << "level " << level << ", " << out << " m out";
        }
        EXPECT_GT(open, ambient + 80) << level;
        // Beyond the shadow's tip, and on the sunny side, the ground is lit.
        EXPECT_NEAR(Luma(Ground(*shot, {-2.3f, 0, -0.2f})), open, 6) << level;
        EXPECT_NEAR(Luma(Ground(*shot, {1.0f, 0, -0.2f})), open, 6) << level;
    }
}

TEST_F(ShadowRenderTest, LitSurfacesDoNotShadeThemselves) {
    // A sun at a grazing angle is where acne shows first.
    light->GetTransform().SetEulerAngles({20, -90, 0});
    MeshRenderer* box = MakeBox({0, 0, 0}, 1);
    box->GetTransform().SetLocalScale({3, 1, 3});
    for (int level : {3, 4, 5}) {
        Device::SetQualityLevel(level);
        auto shot = Frame();
        // Across the box's sunlit top and the open ground in front of it, every pixel alike.
        auto spread = [&](glm::vec3 from, glm::vec3 to) {
            int least = 255, most = 0;
            for (int i = 0; i <= 40; ++i) {
                const int l = Luma(Ground(*shot, from + (to - from) * (float(i) / 40.0f)));
                least = std::min(least, l);
                most = std::max(most, l);
            }
            return most - least;
        };
        EXPECT_LE(spread({-1.3f, 1, -1.3f}, {1.3f, 1, 1.3f}), 4) << "the box's top at level " << level;
        EXPECT_LE(spread({2, 0, -2.5f}, {4.5f, 0, -1}), 4) << "the ground at level " << level;
    }
}

TEST_F(ShadowRenderTest, NoShadowsAtLowLevelsFromLightsWithoutThemOrFromMeshesThatCastNone) {
    MeshRenderer* box = MakeBox({0, 0, 0}, 2);
    const glm::vec3 inShadow{-1, 0, -0.2f}, open{-4, 0, 2};
    auto shaded = [&] {
        auto shot = Frame();
        return Luma(Ground(*shot, inShadow)) + 40 < Luma(Ground(*shot, open));
    };
    Device::SetQualityLevel(3);
    EXPECT_TRUE(shaded()) << "the default level draws shadows";
    for (int level = 0; level < Device::QualityLevelCount; ++level) {
        Device::SetQualityLevel(level);
        EXPECT_EQ(shaded(), RenderQuality::ForLevel(level).shadowMapSize > 0) << level;
    }
    Device::SetQualityLevel(4);
    light->shadows = false;
    EXPECT_FALSE(shaded());
    light->shadows = true;
    box->castShadows = false;
    EXPECT_FALSE(shaded());
}

TEST_F(ShadowRenderTest, OnlyWhatACasterCanShadeLooksTheMapUpAndThePictureIsTheSame) {
    // A table with a ball on it, a standing figure, a wall on the sun's side
    // facing away from it, and a box far off to the side that nothing shades.
    MakeBox({-1.2f, 0, 1.2f}, 0.8f)->GetTransform().SetLocalScale({1.4f, 0.08f, 0.9f});
    for (float x : {-1.8f, -0.6f})
        MakeBox({x, 0, 1.2f}, 0.72f)->GetTransform().SetLocalScale({0.08f, 0.72f, 0.08f});
    MakeMesh(PrimitiveType::Sphere, {-1.2f, 0.95f, 1.2f}, {0.8f, 0.2f, 0.2f, 1})
        ->GetTransform()
        .SetLocalScale(glm::vec3(0.25f));
    MakeMesh(PrimitiveType::Capsule, {0.8f, 0.9f, -0.5f}, {0.2f, 0.3f, 0.8f, 1})
        ->GetTransform()
        .SetLocalScale({0.5f, 0.9f, 0.5f});
    MeshRenderer* wall = MakeBox({4.5f, 0, 2}, 2.5f);
    wall->GetTransform().SetLocalScale({0.2f, 2.5f, 6});
    wall->castShadows = false;
    MakeBox({-6, 0, -1}, 0.5f);
    for (int level : {3, 4}) {
        Device::SetQualityLevel(level);
        renderer->SetCulling(false);
        auto everywhere = Frame();
        const RenderStats all = renderer->Stats();
        renderer->SetCulling(true);
        auto picked = Frame();
        const RenderStats some = renderer->Stats();
        EXPECT_EQ(all.shadowed, all.drawn) << level;
        // The ground, the table's top (under the ball) and legs (under the
        // top), and perhaps the ball (boxes are compared, and the top's
        // reaches past the ball's bottom); not the figure, the far box or the
        // wall, which nothing lies above towards the sun.
        EXPECT_GE(some.shadowed, 4) << level;
        EXPECT_LE(some.shadowed, all.shadowed - 3) << level;
        EXPECT_EQ(Differing(*picked, *everywhere, 2), 0) << "level " << level;
    }
}
