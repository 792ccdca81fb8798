#pragma once

#include "engine/core/Ref.h"

#include <vector>

namespace engine {

class Camera;
class Light;
class MeshRenderer;

// What there is to draw in a world (a per-world service): the enabled
// cameras, lights and mesh renderers, in the order they were enabled.
// Pure bookkeeping, so headless worlds keep it too.
class RenderScene {
public:
    void Add(Camera* camera);
    void Remove(Camera* camera);
    void Add(Light* light);
    void Remove(Light* light);
    void Add(MeshRenderer* renderer);
    void Remove(MeshRenderer* renderer);

    // The live entries; a destroyed object drops out on the next read.
    const std::vector<Ref<MeshRenderer>>& Renderers();
    // Entries held, without dropping any: what a world that never draws keeps.
    size_t RendererEntries() const { return _renderers.size(); }
    // The highest priority, the latest enabled among equals; or null.
    Camera* MainCamera();
    // The latest enabled light, or null.
    Light* MainLight();

    static RenderScene& Current();

private:
    bool IsIn(const MeshRenderer* renderer) const;
    void RemoveSlot(size_t slot);

    std::vector<Ref<Camera>> _cameras;
    std::vector<Ref<Light>> _lights;
    std::vector<Ref<MeshRenderer>> _renderers;
    // The same renderers by address: an entry moved into a freed slot may
    // already read dead (a whole scene goes at once) and still needs its slot.
    std::vector<MeshRenderer*> _slotOwners;
};

} // namespace engine
