#pragma once

#include "engine/render/GpuMesh.h"
#include "engine/render/ShaderProgram.h"

#include <array>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <memory>
#include <vector>

namespace engine {

class Camera;
class MeshRenderer;
class RenderScene;
class TextureCache;

// The 3D part of a frame: clears to the camera's colour, draws every enabled
// mesh renderer lit by the scene's light, then the outlines.
class ScenePass {
public:
    bool Build();
    // Draws into the bound framebuffer of this size; returns the draw calls made.
    int Draw(RenderScene& scene, Camera* camera, TextureCache& textures, glm::ivec2 size);

private:
    struct Visible {
        MeshRenderer* renderer;
        glm::mat4 model;
        float distance; // squared, from the camera
    };
    std::vector<Visible> _visible;
    ShaderProgram _lit;
    ShaderProgram _outline;
    std::array<std::unique_ptr<GpuMesh>, 6> _meshes;
    struct {
        int model, viewProj, normalMatrix, color, lit, lightDir, lightColor, ambient, texture;
    } _litU{};
    struct {
        int mvp, viewport, width, color;
    } _outlineU{};
};

} // namespace engine
