/*
 * Builds object trees that stay outside any scene and do not wake, then makes them live or frees
 * them. Materialize places the tree, clears its template marks and wakes it, in that order.
 */
#include "engine/core/World.h"

#include "engine/core/GameObject.h"

namespace engine {

GameObject* World::CreateTemplate(std::string name) {
    auto* go = new GameObject();
    go->name = std::move(name);
    go->_transform._gameObject = go;
    go->_template = true;
    // The set holds roots alone. Children carry the mark but are not in it, so Materialize and
    // DiscardTemplate ignore them.
    _templates.insert(go);
    return go;
}

void World::Materialize(GameObject* root, GameObject* parent) {
    if (!_templates.erase(root))
        return;
    // A parent that is itself a template is passed over, and the root joins the active scene.
    if (parent && !parent->_template) {
        root->_transform.Attach(&parent->_transform, parent->_transform.ChildCount());
        MakeLive(*root, parent->_scene, parent->_activeInHierarchy);
    } else {
        _active->_roots.push_back(root);
        MakeLive(*root, _active.get(), true);
    }
    BeginBatch();
    // MakeLive has to come first, since RefreshBehaviour skips objects still marked as templates.
    Wake(*root);
    EndBatch();
}

void World::DiscardTemplate(GameObject* root) {
    if (_templates.erase(root))
        delete root;
}

void World::MakeLive(GameObject& object, Scene* scene, bool parentActive) {
    object._template = false;
    object._scene = scene;
    object._activeInHierarchy = object._activeSelf && parentActive;
    for (Transform* child : object._transform.Children())
        MakeLive(*child->GetGameObject(), scene, object._activeInHierarchy);
}

// Expects an open batch: components are then just queued, and no callback changes the tree during
// the walk.
void World::Wake(GameObject& object) {
    std::vector<Ref<Component>> components;
    for (auto& c : object.Components())
        components.emplace_back(c.get());
    for (Ref<Component>& ref : components)
        if (Component* c = ref.Get())
            OnComponentAdded(*c);
    for (Transform* child : object._transform.Children())
        Wake(*child->GetGameObject());
}

} // namespace engine
