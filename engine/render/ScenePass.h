#pragma once

#include "engine/render/DrawList.h"
#include "engine/render/GpuMesh.h"
#include "engine/render/RenderQuality.h"
#include "engine/render/RenderStats.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/ShadowPass.h"
#include "engine/render/SkyPass.h"

#include <array>
#include <glm/vec2.hpp>
#include <memory>
#include <vector>

namespace engine {

class Camera;
class RenderScene;
class TextureCache;

// The 3D part of a frame: clears to the camera's colour, draws the mesh
// renderers the camera sees within the draw distance (see DrawList), lit by
// the scene's light and shaded by its shadow map, then the sky where nothing
// was drawn, then the outlines.
class ScenePass {
public:
    ScenePass();
    ~ScenePass();
    ScenePass(const ScenePass&) = delete;
    ScenePass& operator=(const ScenePass&) = delete;

    // Its programs are built at their first draw, or by BuildAhead.
    bool Build();
    // Builds one program the quality level draws with that is not built yet;
    // false when there is none.
    bool BuildAhead();
    // What the quality level asks for, from the next draw on.
    void SetQuality(const RenderQuality& quality) { _quality = quality; }
    // The sun's shadow map for this frame, drawn around the camera (nothing
    // where the quality level has no shadows).
    void DrawShadows(RenderScene& scene, const Camera* camera, TextureCache& textures);
    // Draws into the bound framebuffer of this size; returns the draw calls
    // made. pixelScale is the size of one of its pixels in the picture
    // finally shown (below 1 when it is stretched onto the window), so that
    // outlines keep their width.
    int Draw(RenderScene& scene, Camera* camera, TextureCache& textures, glm::ivec2 size,
             float pixelScale = 1.0f);

    // Lighting worked out per pixel, or per vertex (the cheap way, the default).
    void SetPerPixelLighting(bool on) { _perPixel = on; }
    // Off draws every enabled renderer, whether the camera sees it or not,
    // and looks the shadow map up on each, whether a shadow can reach it or not.
    void SetCulling(bool on) { _culling = on; }
    // What the draws since the last call did.
    RenderStats TakeStats();

private:
    // One lit program per picture (sampled or none), lighting (per vertex or
    // pixel) and shadow filter (none, one tap or four).
    struct Lit {
        ShaderProgram program;
        int viewProj = -1, lightDir = -1, lightColor = -1, ambient = -1, texture = -1, tileSize = -1;
        int worldToShadow = -1, shadowOffset = -1, shadowMap = -1, shadowTexel = -1;
    };
    Lit& LitFor(bool textured, int shadowTaps);
    int DrawOutlines(const glm::mat4& viewProj, glm::ivec2 size, float pixelScale);
    const GpuMesh& MeshOf(PrimitiveType type, int detail) const {
        return *_meshes[size_t(type)][size_t(detail)];
    }

    DrawList _list;
    std::vector<GpuMesh::Instance> _instances;
    unsigned _instanceBuffer = 0;
    std::array<Lit, 12> _lit;
    ShaderProgram _outline;
    // Each built-in mesh at each level of detail.
    ShadowPass::Meshes _meshes;
    struct {
        int viewProj, viewport, width, color;
    } _outlineU{};
    bool _perPixel = false;
    bool _culling = true;
    RenderStats _stats;
    RenderQuality _quality;
    ShadowPass _shadows;
    SkyPass _sky;
};

} // namespace engine
