#include "RenderTest.h"

#include "engine/render/DrawList.h"
#include "engine/render/Frustum.h"
#include "engine/render/RenderScene.h"
#include "engine/render/TextureCache.h"
#include "engine/services/Device.h"

#include <glm/gtc/matrix_transform.hpp>

using namespace engine;

namespace {

class DrawListRenderTest : public RenderTest {
protected:
    // The same frame drawn with culling and without it.
    void ExpectCullingChangesNothing(const char* what) {
        renderer->SetCulling(true);
        auto culled = Frame();
        RenderStats withCulling = renderer->Stats();
        renderer->SetCulling(false);
        auto everything = Frame();
        RenderStats without = renderer->Stats();
        renderer->SetCulling(true);
        // Alike to a shade: the soft shadow filter's fringe along a shape's own
        // outline, which its own lookup finds and the unshadowed one does not.
        EXPECT_EQ(Differing(*culled, *everything, 2), 0) << what;
        EXPECT_EQ(without.culled, 0) << what;
        EXPECT_EQ(withCulling.drawn + withCulling.culled, without.drawn) << what;
        lastCulled = withCulling.culled;
    }
    int lastCulled = 0;
};

TEST_F(DrawListRenderTest, CullingLeavesOutOnlyWhatCannotShowWhereverObjectsMove) {
    Camera* cam = MakeCamera({0, 1, -6}, 60);
    GameObject* sun = GameObject::Create("Sun");
    sun->GetTransform().SetEulerAngles({40, 20, 0});
    sun->AddComponent<Light>();
    // A floor reaching out of view on every side, a ring of shapes around the
    // camera (most behind or beside it), some cut by the edges of the view,
    // and a rotated, scaled parent whose children stick out of its own box.
    MakeMesh(PrimitiveType::Plane, {0, -1, 0}, {0.4f, 0.6f, 0.3f, 1});
    const PrimitiveType kinds[] = {PrimitiveType::Cube, PrimitiveType::Sphere, PrimitiveType::Capsule,
                                   PrimitiveType::Cylinder};
    for (int i = 0; i < 24; ++i) {
        float a = float(i) * glm::two_pi<float>() / 24.0f;
        MakeMesh(kinds[i % 4], {std::sin(a) * 4.0f, 0.0f, std::cos(a) * 4.0f - 6.0f},
                 {0.2f + 0.03f * float(i), 0.5f, 0.8f - 0.02f * float(i), 1});
    }
    for (float x : {-3.9f, 3.9f})
        MakeMesh(PrimitiveType::Cube, {x, 1.0f, 0.0f}, {1, 1, 0, 1}); // on the edges of the view
    GameObject* parent = GameObject::Create("Parent");
    parent->GetTransform().SetPosition({-2.5f, 0.5f, 2.0f});
    parent->GetTransform().SetEulerAngles({0, 45, 30});
    parent->GetTransform().SetLocalScale({2.0f, 0.5f, 1.0f});
    MeshRenderer* child = MakeMesh(PrimitiveType::Capsule, {0, 0, 0}, {1, 0.3f, 0.3f, 1});
    child->GetTransform().SetParent(&parent->GetTransform(), false);
    child->GetTransform().SetLocalPosition({1.0f, 0.0f, 0.0f});
    MeshRenderer* mover = MakeMesh(PrimitiveType::Sphere, {0, 0, -12}, {1, 1, 1, 1}); // behind the camera

    ExpectCullingChangesNothing("still");
    EXPECT_GT(lastCulled, 5) << "the shapes behind the camera are left out";
    const int before = lastCulled;

    // Moved into view (and the parent turned), they are drawn where they went.
    mover->GetTransform().SetPosition({0.3f, 0.3f, -4.5f});
    parent->GetTransform().SetEulerAngles({0, -30, 10});
    ExpectCullingChangesNothing("moved");
    EXPECT_EQ(lastCulled, before - 1);
    glm::vec3 at = cam->WorldToScreenPoint(mover->GetTransform().Position());
    Rgb seen = At(*Frame(), int(at.x), int(at.y));
    EXPECT_TRUE(seen.r > 80 && Near(seen, {seen.r, seen.r, seen.r}, 2)) << "a grey-white sphere: " << seen;

    // Turned away from everything but the floor.
    cam->GetTransform().SetEulerAngles({0, 180, 0});
    ExpectCullingChangesNothing("turned");
}

TEST_F(DrawListRenderTest, RenderersSharingAMeshAndPictureAreOneCallAndSeeThroughOnesBlendOverTheRest) {
    MakeCamera({0, 0, -8}, 60);
    for (int i = 0; i < 10; ++i)
        MakeMesh(PrimitiveType::Cube, {float(i) - 4.5f, -1.5f, 0}, {1, 0, 0, 1});
    for (int i = 0; i < 4; ++i)
        MakeMesh(PrimitiveType::Sphere, {float(i) - 1.5f, 1.5f, 0}, {0, 1, 0, 1});
    Frame();
    EXPECT_EQ(renderer->Stats().drawCalls, 2) << "one call per mesh";
    EXPECT_EQ(renderer->Stats().instanced, 14);

    // Half a white quad over the red cubes: pink, drawn after the opaque ones.
    MeshRenderer* glass = MakeMesh(PrimitiveType::Quad, {-0.5f, -1.5f, -1.0f}, {1, 1, 1, 0.5f});
    glass->GetTransform().SetLocalScale({3, 3, 1});
    auto shot = Frame();
    glm::vec3 p = Camera::Main()->WorldToScreenPoint({-0.5f, -1.5f, 0.0f});
    EXPECT_TRUE(Near(At(*shot, int(p.x), int(p.y)), {255, 128, 128}, 6)) << At(*shot, int(p.x), int(p.y));
    EXPECT_EQ(renderer->Stats().drawCalls, 3);
    // Where the quad covers only the background, blue shows through.
    glm::vec3 q = Camera::Main()->WorldToScreenPoint({-1.8f, -0.2f, -1.0f});
    EXPECT_TRUE(Near(At(*shot, int(q.x), int(q.y)), {128, 128, 255}, 6)) << At(*shot, int(q.x), int(q.y));
}

TEST_F(DrawListRenderTest, OpaqueBatchesGoNearestFirstEachFrontToBackAndFarRoundShapesAreCoarser) {
    TextureCache textures;
    // Cubes near and far, spheres in between, all in front of an eye at the origin looking along +Z.
    MakeMesh(PrimitiveType::Cube, {0, 0, 20}, {1, 0, 0, 1});
    MakeMesh(PrimitiveType::Cube, {0, 0, 3}, {1, 0, 0, 1});
    MakeMesh(PrimitiveType::Sphere, {0, 0, 10}, {0, 1, 0, 1});
    MakeMesh(PrimitiveType::Sphere, {0, 0, 150}, {0, 1, 0, 1});
    MakeMesh(PrimitiveType::Cube, {0, 0, -5}, {1, 0, 0, 1}); // behind
    glm::mat4 viewProj = glm::perspectiveLH_NO(glm::radians(60.0f), 4.0f / 3.0f, 0.3f, 1000.0f) *
                         glm::lookAtLH(glm::vec3(0.0f), glm::vec3(0, 0, 1), glm::vec3(0, 1, 0));
    DrawList list;
    list.Build(RenderScene::Current(), viewProj, glm::vec3(0.0f), textures, 400.0f);
    EXPECT_EQ(list.Culled(), 1);
    ASSERT_EQ(list.Items().size(), 4u);
    std::vector<float> depths;
    for (const DrawList::Item& item : list.Items())
        depths.push_back(item.model[3].z);
    EXPECT_EQ(depths, (std::vector<float>{3, 20, 10, 150}));
    ASSERT_EQ(list.Batches().size(), 3u) << "the near sphere and the far one differ in detail";
    EXPECT_EQ(list.Batches()[1].detail, 1);
    EXPECT_EQ(list.Batches()[2].detail, 2);

    // A plain frustum check: a box straddling a side plane is in, one past it is out.
    Frustum view(viewProj);
    EXPECT_TRUE(view.Intersects({{0, 0, 5}, {0.5f, 0.5f, 0.5f}}));
    EXPECT_FALSE(view.Intersects({{0, 0, -1}, {0.5f, 0.5f, 0.5f}}));
    EXPECT_FALSE(view.Intersects({{0, 0, 1200}, {1, 1, 1}}));
    EXPECT_TRUE(view.Intersects({{4.0f, 0, 5}, {1.2f, 0.5f, 0.5f}}));
    EXPECT_FALSE(view.Intersects({{6.0f, 0, 5}, {0.5f, 0.5f, 0.5f}}));
}

TEST_F(DrawListRenderTest, HighQualityLevelsLightPerPixelAndTheOthersPerVertex) {
    MakeCamera({0, 0, -2.2f}, 60);
    GameObject* sun = GameObject::Create("Sun");
    sun->GetTransform().SetEulerAngles({30, 30, 0});
    sun->AddComponent<Light>();
    MakeMesh(PrimitiveType::Sphere, {0, 0, 0}, {0.6f, 0.6f, 0.6f, 1});
    Device::SetQualityLevel(3);
    auto perVertex = Frame();
    Device::SetQualityLevel(4);
    auto perPixel = Frame();
    EXPECT_NE(perVertex->Pixels(), perPixel->Pixels());
    // The same light either way, only interpolated differently.
    Rgb a = At(*perVertex, kWidth / 2, kHeight / 2), b = At(*perPixel, kWidth / 2, kHeight / 2);
    EXPECT_TRUE(Near(a, b, 4)) << a << " " << b;
}

} // namespace
