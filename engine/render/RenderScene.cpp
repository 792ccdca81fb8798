#include "engine/render/RenderScene.h"

#include "engine/core/World.h"
#include "engine/render/Camera.h"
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
}

void RenderScene::Remove(MeshRenderer* renderer) {
    // By handle: a renderer being freed already reads as dead.
    if (!IsIn(renderer))
        return;
    auto slot = size_t(renderer->_sceneSlot);
    renderer->_sceneSlot = -1;
    _renderers[slot] = _renderers.back();
    _renderers.pop_back();
    if (slot < _renderers.size())
        if (MeshRenderer* moved = _renderers[slot].Get())
            moved->_sceneSlot = int(slot);
}

bool RenderScene::IsIn(const MeshRenderer* renderer) const {
    auto slot = size_t(renderer->_sceneSlot);
    return renderer->_sceneSlot >= 0 && slot < _renderers.size() &&
           _renderers[slot].GetHandle() == renderer->GetHandle();
}

const std::vector<Ref<MeshRenderer>>& RenderScene::Renderers() {
    // A renderer freed without being disabled (never the case today) must not linger.
    for (size_t i = 0; i < _renderers.size();) {
        if (_renderers[i]) {
            ++i;
            continue;
        }
        _renderers[i] = _renderers.back();
        _renderers.pop_back();
        if (i < _renderers.size())
            if (MeshRenderer* moved = _renderers[i].Get())
                moved->_sceneSlot = int(i);
    }
    return _renderers;
}

Camera* RenderScene::MainCamera() {
    Camera* best = nullptr;
    for (const Ref<Camera>& c : _cameras)
        if (Camera* cam = c.Get();
            cam && cam->IsActiveAndEnabled() && (!best || cam->priority >= best->priority))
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
