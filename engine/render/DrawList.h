#pragma once

#include "engine/mesh/Primitives.h"

#include <cstddef>
#include <functional>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <vector>

namespace engine {

class MeshRenderer;
class RenderScene;
class Texture;
class TextureCache;

// What one view draws of a scene, in the order it is drawn: the enabled
// renderers whose world bounds touch the view (any view-projection: a
// camera's or a light's), opaque ones first in batches of one mesh and one
// picture (and tiling), the batch with the nearest renderer first and each batch front
// to back (so the depth test throws away what is hidden before it is
// shaded), then the see-through ones (colour alpha below 1) back to front.
// A batch is drawn as one instanced call. Round shapes far enough away to
// look small are drawn at a coarser level of detail, the coarsest whose
// silhouette stays within a pixel of the full one.
class DrawList {
public:
    struct Item {
        MeshRenderer* renderer;
        glm::mat4 model;
        float distance; // squared, from the eye
        int detail;     // of its mesh (see Primitives)
        bool shaded;    // a shadow may fall on it
    };
    struct Batch {
        PrimitiveType mesh;
        int detail;
        std::shared_ptr<Texture> picture; // null: a plain colour
        float tileSize;                   // of the picture's material (see Material)
        bool transparent;
        bool shaded;         // its renderers may lie in a shadow
        size_t first, count; // of the items
    };

    // Whether a shadow may fall on a renderer at this transform.
    using Shaded = std::function<bool(const MeshRenderer&, const glm::mat4& model)>;

    // cull false keeps every enabled renderer, to check what culling leaves
    // out. pixelsPerUnit is how many pixels one metre one metre away covers
    // on screen (0: every mesh at full detail). Renderers that shaded picks
    // are batched apart from the others (none without it).
    void Build(RenderScene& scene, const glm::mat4& viewProjection, glm::vec3 eye, TextureCache& textures,
               float pixelsPerUnit, bool cull = true, const Shaded& shaded = {});

    // The level of detail of a mesh whose outline has this radius in pixels.
    static int DetailAt(PrimitiveType mesh, float pixels);

    const std::vector<Item>& Items() const { return _items; }
    const std::vector<Batch>& Batches() const { return _batches; }
    // Enabled renderers left out because they lie outside the view.
    int Culled() const { return _culled; }

private:
    struct Entry {
        Item item;
        std::shared_ptr<Texture> picture;
        float tileSize;
        float nearest; // of its batch
    };
    static bool SameLook(const Entry& a, const Entry& b);
    // The entries in the order given, a batch where mesh or picture changes.
    void Emit(std::vector<Entry>& entries, bool transparent);

    std::vector<Entry> _opaque;
    std::vector<Entry> _transparent;
    std::vector<Item> _items;
    std::vector<Batch> _batches;
    int _culled = 0;
};

} // namespace engine
