/*
 * Decides when behaviours wake, enable and disable, and keeps the object tree and its activity
 * flags in step. New components, closing batches and activity changes all lead to
 * RefreshBehaviour, which compares the wanted state with _live and makes the calls that are due.
 * Creation and reparenting keep each object in one place, under a parent or in a scene's root
 * list. Activity flows from parent to child through PropagateActive.
 */
#include "engine/core/World.h"

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/GuardedCall.h"
#include "engine/core/Log.h"

#include <algorithm>

namespace engine {

void World::OnComponentAdded(Component& component) {
    auto* b = dynamic_cast<Behaviour*>(&component);
    if (!b)
        return;
    // RefreshBehaviour does nothing while a batch is open, so the behaviour is noted for EndBatch.
    if (_batchDepth > 0)
        _batchPending.push_back(b);
    else
        RefreshBehaviour(*b);
}

void World::EndBatch() {
    // In nested batches, the outermost close does the waking.
    if (--_batchDepth > 0)
        return;
    std::vector<Ref<Behaviour>> pending;
    pending.swap(_batchPending);
    for (Ref<Behaviour>& ref : pending)
        if (Behaviour* b = ref.Get())
            RefreshBehaviour(*b);
}

// Can be called after any change of state; when nothing has changed it makes no calls.
void World::RefreshBehaviour(Behaviour& b) {
    GameObject* go = b.GetGameObject();
    if (!go || go->_template || _batchDepth > 0)
        return;
    // _enabled is not tested here: a disabled behaviour on an active object still gets Awake, but
    // no OnEnable.
    if (!b._awoken && go->_activeInHierarchy && b.IsAlive()) {
        b._awoken = true;
        GuardedCall(b, "Awake", [&] { b.Awake(); });
    }
    // Worked out after Awake, which may have disabled or destroyed the behaviour.
    bool want = b._awoken && b.IsAlive() && b._enabled && go->_activeInHierarchy;
    if (want && !b._live) {
        b._live = true;
        GuardedCall(b, "OnEnable", [&] { b.OnEnable(); });
        if (!b._live)
            return; // disabled itself in OnEnable
        // The first enabling goes through the start queue, so Start comes before the first Update.
        // Later ones rejoin the lists directly.
        if (!b._started) {
            if (!b._startQueued) {
                b._startQueued = true;
                _startQueue.push_back(&b);
            }
        } else {
            AddToLists(b);
        }
    } else if (!want && b._live) {
        b._live = false;
        RemoveFromLists(b);
        GuardedCall(b, "OnDisable", [&] { b.OnDisable(); });
    }
}

void World::UpdateActive(GameObject& object) {
    GameObject* parent = object.Parent();
    PropagateActive(object, parent ? parent->_activeInHierarchy : true);
}

void World::PropagateActive(GameObject& object, bool parentActive) {
    bool now = object._activeSelf && parentActive && !object._destroyed;
    // If this object's state stays the same, nothing below it changes either, so the walk stops
    // here.
    if (now == object._activeInHierarchy)
        return;
    object._activeInHierarchy = now;
    // A waking component may add components to this object: walk a copy.
    std::vector<Ref<Behaviour>> behaviours;
    for (auto& c : object.Components())
        if (auto* b = dynamic_cast<Behaviour*>(c.get()))
            behaviours.emplace_back(b);
    for (Ref<Behaviour>& ref : behaviours)
        if (Behaviour* b = ref.Get()) {
            if (!now)
                _routines.StopAll(*b); // deactivation ends routines
            RefreshBehaviour(*b);
        }
    // Children may be reparented by the calls above; walk a copy.
    auto children = object._transform.Children();
    for (Transform* child : children)
        PropagateActive(*child->GetGameObject(), now);
}

// A child takes its scene, template mark and activity from its parent; a root joins the active
// scene. The tree owns the new object, so remove it with Destroy and not with delete.
GameObject* World::CreateGameObject(std::string name, GameObject* parent) {
    auto* go = new GameObject();
    go->name = std::move(name);
    go->_transform._gameObject = go;
    if (parent) {
        go->_scene = parent->_scene;
        go->_template = parent->_template;
        go->_transform.Attach(&parent->_transform, parent->_transform.ChildCount());
        go->_activeInHierarchy = parent->_activeInHierarchy;
        if (go->_template)
            return go;
    } else {
        go->_scene = _active.get();
        _active->_roots.push_back(go);
    }
    return go;
}

void World::SetSceneRecursive(GameObject& object, Scene* scene) {
    object._scene = scene;
    for (Transform* child : object._transform.Children())
        SetSceneRecursive(*child->GetGameObject(), scene);
}

// A child has its parent as owner, a root its scene's list. The object's _scene is left as it was,
// and Reparent relies on that.
void World::DetachFromOwner(GameObject& object) {
    if (object._transform._parent) {
        object._transform.Detach();
    } else if (object._scene) {
        auto& roots = object._scene->_roots;
        roots.erase(std::remove(roots.begin(), roots.end(), &object), roots.end());
    }
}

void World::Reparent(GameObject& object, GameObject* parent, bool worldPositionStays) {
    if (parent == object.Parent() || object._destroyed)
        return;
    // Such a link would close a loop, and the recursive walks over children would not end.
    if (parent && parent->_transform.IsChildOf(&object._transform)) {
        Log::Error("World: cannot parent {} under its own descendant {}", object.name, parent->name);
        return;
    }
    Transform& t = object._transform;
    // The world pose depends on the old parent, so it is read before detaching.
    glm::vec3 position = t.Position();
    glm::quat rotation = t.Rotation();
    glm::vec3 scale = t.LossyScale();
    DetachFromOwner(object);
    if (parent) {
        t.Attach(&parent->_transform, parent->_transform.ChildCount());
        if (parent->_scene != object._scene)
            SetSceneRecursive(object, parent->_scene);
    } else {
        // An object with a scene stays in it on becoming a root, so a persistent one remains
        // persistent.
        if (!object._scene)
            object._scene = _active.get();
        object._scene->_roots.push_back(&object);
    }
    if (worldPositionStays) {
        t.SetPosition(position);
        t.SetRotation(rotation);
        glm::vec3 parentScale = parent ? parent->_transform.LossyScale() : glm::vec3(1.0f);
        // A world scale of 2 under a parent scale of 4 gives a local scale of 0.5. On an axis
        // where the parent's scale is 0, the world scale is taken as it is.
        for (int i = 0; i < 3; ++i)
            t._localScale[i] = parentScale[i] != 0.0f ? scale[i] / parentScale[i] : scale[i];
    }
    // Done last, so that OnEnable and OnDisable see the final parent and pose.
    UpdateActive(object);
}

} // namespace engine
