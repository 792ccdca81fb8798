#include "engine/render/RenderScene.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraFeed.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"

#include <algorithm>

namespace engine {
namespace {

// Cameras and lights are few; their lists keep the order of enabling.
template <class T>
void AddOnce(std::vector<Ref<T>>& list, T* item) {
    if (std::find(list.begin(), list.end(), Ref<T>(item)) == list.end())
        list.emplace_back(item);
}

template <class T>
void RemoveWithDead(std::vector<Ref<T>>& list, T* item) {
    std::erase_if(list, [item](const Ref<T>& r) { return !r || r.Get() == item; });
}

} // namespace

void RenderScene::Add(Camera* camera) {
    AddOnce(_cameras, camera);
}
void RenderScene::Remove(Camera* camera) {
    RemoveWithDead(_cameras, camera);
}
void RenderScene::Add(Light* light) {
    AddOnce(_lights, light);
}
void RenderScene::Remove(Light* light) {
    RemoveWithDead(_lights, light);
}
// Renderers keep their slot, so whole scenes enable and go in linear time.
void RenderScene::Add(MeshRenderer* renderer) {
    if (IsIn(renderer))
        return;
    renderer->_sceneSlot = int(_renderers.size());
    _renderers.emplace_back(renderer);
    _slotOwners.push_back(renderer);
}

void RenderScene::Remove(MeshRenderer* renderer) {
    // By address: a renderer being freed already reads as dead.
    if (IsIn(renderer))
        RemoveSlot(size_t(renderer->_sceneSlot));
}

void RenderScene::RemoveSlot(size_t slot) {
    // The owner's memory lives until its OnDisable has run, which removes it.
    _slotOwners[slot]->_sceneSlot = -1;
    _renderers[slot] = _renderers.back();
    _slotOwners[slot] = _slotOwners.back();
    _renderers.pop_back();
    _slotOwners.pop_back();
    if (slot < _slotOwners.size())
        _slotOwners[slot]->_sceneSlot = int(slot);
}

bool RenderScene::IsIn(const MeshRenderer* renderer) const {
    auto slot = size_t(renderer->_sceneSlot);
    return renderer->_sceneSlot >= 0 && slot < _slotOwners.size() && _slotOwners[slot] == renderer;
}

const std::vector<Ref<MeshRenderer>>& RenderScene::Renderers() {
    // Destroyed this frame and not yet disabled: leave them out of the draw.
    for (size_t i = 0; i < _renderers.size();)
        if (_renderers[i])
            ++i;
        else
            RemoveSlot(i);
    return _renderers;
}

Camera* RenderScene::MainCamera() {
    Camera* best = nullptr;
    for (const Ref<Camera>& c : _cameras)
        if (Camera* cam = c.Get(); cam && cam->IsActiveAndEnabled() && !cam->GetComponent<CameraFeed>() &&
                                   (!best || cam->priority >= best->priority))
            best = cam;
    return best;
}

Light* RenderScene::MainLight() {
    for (auto it = _lights.rbegin(); it != _lights.rend(); ++it)
        if (Light* l = it->Get(); l && l->IsActiveAndEnabled())
            return l;
    return nullptr;
}

RenderScene& RenderScene::Current() {
    return World::Current().Service<RenderScene>();
}

} // namespace engine
