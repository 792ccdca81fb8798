#pragma once

#include "engine/mesh/MeshShape.h"
#include "engine/render/Frustum.h"
#include "engine/render/Material.h"

namespace engine {

class TextureCache;
template <class T>
class TypeBuilder;

// Draws a built-in mesh at its object's transform. An outlined renderer also
// gets a solid silhouette outlineWidth pixels wide around it.
class MeshRenderer final : public MeshShape {
public:
    Material material;
    bool outlined = false;
    Color outlineColor{1.0f, 0.85f, 0.1f, 1.0f};
    float outlineWidth = 4.0f;
    // Whether it shades what lies behind it from the sun (a room's walls and
    // ceiling do not, so the sun still reaches the floor).
    bool castShadows = true;

    // Swaps the picture for another content path (empty for none).
    void SetTexture(std::string contentPath);
    // Swaps the picture for one made at run time (null goes back to the path).
    void SetPicture(std::shared_ptr<Texture> picture);
    void SetOutlined(bool on) { outlined = on; }
    // What it is drawn with: the picture made at run time, else its texture
    // path's, held here once loaded so that it goes with the renderer.
    std::shared_ptr<Texture> DrawnPicture(TextureCache& textures);

    // The world box around the mesh where its transform puts it now.
    Bounds WorldBounds() const;
    // The object-space box of a built-in mesh.
    static const Bounds& MeshBounds(PrimitiveType type);

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(TypeBuilder<MeshRenderer>& t);

private:
    friend class RenderScene;
    int _sceneSlot = -1;
    std::shared_ptr<Texture> _loaded;
};

} // namespace engine
