#pragma once

#include "engine/render/DrawList.h"
#include "engine/render/GpuMesh.h"
#include "engine/render/RenderStats.h"
#include "engine/render/ShaderProgram.h"

#include <array>
#include <glm/vec2.hpp>
#include <memory>
#include <vector>

namespace engine {

class Camera;
class RenderScene;
class TextureCache;

// The 3D part of a frame: clears to the camera's colour, draws the mesh
// renderers the camera sees (see DrawList) lit by the scene's light, then
// the outlines.
class ScenePass {
public:
    ScenePass();
    ~ScenePass();
    ScenePass(const ScenePass&) = delete;
    ScenePass& operator=(const ScenePass&) = delete;

    bool Build();
    // Draws into the bound framebuffer of this size; returns the draw calls made.
    int Draw(RenderScene& scene, Camera* camera, TextureCache& textures, glm::ivec2 size);

    // Lighting worked out per pixel, or per vertex (the cheap way, the default).
    void SetPerPixelLighting(bool on) { _perPixel = on; }
    // Off draws every enabled renderer, whether the camera sees it or not.
    void SetCulling(bool on) { _culling = on; }
    // What the draws since the last call did.
    RenderStats TakeStats();

private:
    // One lit program per picture (sampled or none) and lighting (per vertex or pixel).
    struct Lit {
        ShaderProgram program;
        int viewProj = -1, lightDir = -1, lightColor = -1, ambient = -1, texture = -1;
    };
    Lit& LitFor(bool textured);
    int DrawOutlines(const glm::mat4& viewProj, glm::ivec2 size);
    const GpuMesh& MeshOf(PrimitiveType type, int detail) const {
        return *_meshes[size_t(type)][size_t(detail)];
    }

    DrawList _list;
    std::vector<GpuMesh::Instance> _instances;
    unsigned _instanceBuffer = 0;
    std::array<Lit, 4> _lit;
    ShaderProgram _outline;
    // Each built-in mesh at each level of detail.
    std::array<std::array<std::unique_ptr<GpuMesh>, Primitives::kDetailLevels>, Primitives::kTypeCount>
        _meshes;
    struct {
        int viewProj, viewport, width, color;
    } _outlineU{};
    bool _perPixel = false;
    bool _culling = true;
    RenderStats _stats;
};

} // namespace engine
