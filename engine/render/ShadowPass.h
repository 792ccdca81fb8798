#pragma once

#include "engine/mesh/Primitives.h"
#include "engine/render/DrawList.h"
#include "engine/render/GpuMesh.h"
#include "engine/render/ShaderProgram.h"

#include <array>
#include <glm/mat4x4.hpp>
#include <memory>
#include <vector>

namespace engine {

class Camera;
class Light;
class MeshRenderer;
class RenderScene;
class TextureCache;

// What the lit shader needs of the sun's shadow map.
struct ShadowMap {
    bool on = false;
    unsigned texture = 0;
    // World to the map: x and y in 0..1 across it, z the depth in 0..1.
    glm::mat4 worldToMap{1.0f};
    float texel = 0.0f;       // one texel, as a fraction of the map
    float texelMetres = 0.0f; // one texel on the ground
    int taps = 1;             // 1: the nearest texel compared; 4: four bilinear comparisons
};

// The sun's shadows: the meshes around the camera that cast shadows, drawn
// from the main light into a depth texture once a frame before the scene,
// culled to the light's view and instanced by mesh. The map covers a square
// region ahead of the camera, moved in whole texels so that shadow edges do
// not crawl while the camera moves.
class ShadowPass {
public:
    // Each built-in mesh at each level of detail.
    using Meshes =
        std::array<std::array<std::unique_ptr<GpuMesh>, Primitives::kDetailLevels>, Primitives::kTypeCount>;

    ShadowPass() = default;
    ~ShadowPass();
    ShadowPass(const ShadowPass&) = delete;
    ShadowPass& operator=(const ShadowPass&) = delete;

    // Its program is built at its first draw, or by BuildAhead.
    bool Build();
    // Builds the program now; false when it was built.
    bool BuildAhead() { return _depth.BuildAhead(); }
    // Draws the shadow casters into a map of size texels per side and returns
    // the draw calls made. Without a camera, a light that casts shadows or
    // with size 0, the map is off.
    int Draw(RenderScene& scene, const Camera* camera, const Light* light, int size, int taps,
             const Meshes& meshes, TextureCache& textures);
    const ShadowMap& Map() const { return _map; }
    // Whether a caster of the last map may shade a renderer at this
    // transform: one that lies towards the sun from it and overlaps it
    // across the light. A convex mesh's own shadow falls only on its faces
    // turned from the sun, which the sun does not light anyway, so it does
    // not count. Renderers no shadow reaches are drawn without the lookup.
    bool Shades(const MeshRenderer& renderer, const glm::mat4& model) const;

private:
    // A caster's box in light space (metres across and along the light).
    struct CasterBox {
        const MeshRenderer* renderer;
        glm::vec3 min, max;
    };

    bool Ensure(int size, int taps);
    void Filter(int taps);
    void Free();

    ShaderProgram _depth;
    int _viewProj = -1;
    DrawList _list;
    // A caster and the level of detail its shadow is drawn at.
    struct Caster {
        const DrawList::Item* item;
        int detail;
    };
    std::vector<Caster> _casters;
    std::vector<GpuMesh::Instance> _instances;
    std::vector<CasterBox> _casterBoxes;
    glm::mat4 _toLight{1.0f};
    unsigned _instanceBuffer = 0;
    unsigned _framebuffer = 0;
    int _size = 0;
    int _bilinear = -1; // the map's filter: 1 bilinear, 0 nearest, -1 not set
    ShadowMap _map;
};

} // namespace engine
