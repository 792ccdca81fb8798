/*
 * Destroys objects in two stages. A request marks the target dead and takes it out of the routines
 * and frame lists at once, while OnDisable, OnDestroy and the freeing wait for the end of the
 * frame. Destroy fills _destroyedObjects and _destroyedComponents, EndOfFrame adds the timed
 * requests that have come due, and FreeDestroyed empties both queues through TearDown and FreeNow.
 * A pending scene load comes after that, when the frame's own destruction is finished.
 */
#include "engine/core/World.h"

#include "engine/core/Behaviour.h"
#include "engine/core/DelayedCallQueue.h"
#include "engine/core/GameObject.h"
#include "engine/core/GuardedCall.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <unordered_set>

namespace engine {

void World::Destroy(Object* object) {
    if (!object || !object->IsAlive())
        return;
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        if (go->_template) {
            Log::Error("World: {} is a template; templates are not destroyed", go->name);
            return;
        }
        MarkDestroyed(*go);
        _destroyedObjects.push_back(go);
        return;
    }
    auto* component = dynamic_cast<Component*>(object);
    if (!component || dynamic_cast<Transform*>(component))
        return; // a transform goes with its object
    if (auto* b = dynamic_cast<Behaviour*>(component)) {
        _routines.StopAll(*b);
        // _live stays set here, which is how TearDown later knows that OnDisable is still owed.
        RemoveFromLists(*b);
    }
    component->Kill();
    _destroyedComponents.push_back(component);
}

void World::Destroy(Object* object, float delaySeconds) {
    if (delaySeconds <= 0.0f)
        return Destroy(object);
    // The due time is in scaled game time, so a time scale of 0 holds the request back. The Ref
    // allows for a target that goes before its time.
    if (object)
        _timedDestroys.push_back({_time.time + delaySeconds, Ref<Object>(object)});
}

// Marks the whole subtree but runs no callbacks and frees nothing, so pointers to these objects
// stay usable until the end of the frame.
void World::MarkDestroyed(GameObject& object) {
    object._destroyed = true;
    for (auto& c : object.Components()) {
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
            _routines.StopAll(*b);
            RemoveFromLists(*b);
        }
        c->Kill();
    }
    object._transform.Kill();
    object.Kill();
    for (Transform* child : object._transform.Children())
        MarkDestroyed(*child->GetGameObject());
}

// The last calls of a behaviour that goes: OnDisable if it was enabled,
// OnDestroy if it woke; its routines and delayed calls end.
void World::TearDown(Behaviour& b) {
    _routines.StopAll(b);
    if (b._live) {
        // Cleared before the call, so that a refresh from inside OnDisable does not send OnDisable
        // again.
        b._live = false;
        RemoveFromLists(b);
        GuardedCall(b, "OnDisable", [&] { b.OnDisable(); });
    }
    if (b._awoken)
        GuardedCall(b, "OnDestroy", [&] { b.OnDestroy(); });
    _routines.StopAll(b); // OnDisable or OnDestroy may have started one
    _delayed->Cancel(b, nullptr);
}

void World::NotifyDestroyed(GameObject& object) {
    for (auto& c : object.Components())
        if (auto* b = dynamic_cast<Behaviour*>(c.get()))
            TearDown(*b);
    // Walks a copy, since the callbacks may change the hierarchy. An object's own behaviours are
    // told before those of its children.
    auto children = object._transform.Children();
    for (Transform* child : children)
        NotifyDestroyed(*child->GetGameObject());
}

// Pass detach as false when the object has already left its scene's root list. The mark is made
// here for objects nobody destroyed by hand, such as the roots of a scene being unloaded.
void World::FreeNow(GameObject* object, bool detach) {
    if (!object->_destroyed)
        MarkDestroyed(*object);
    NotifyDestroyed(*object);
    if (detach)
        DetachFromOwner(*object);
    delete object;
}

void World::FreeDestroyed() {
    // Components first: their object may be freed in the same pass.
    while (!_destroyedComponents.empty() || !_destroyedObjects.empty()) {
        // OnDisable and OnDestroy may destroy more. Swapping puts such requests into fresh queues,
        // and the outer loop goes round until both are empty.
        std::vector<Component*> components;
        components.swap(_destroyedComponents);
        for (Component* c : components) {
            GameObject* go = c->_gameObject;
            if (go->_destroyed)
                continue; // goes with its object
            if (auto* b = dynamic_cast<Behaviour*>(c))
                TearDown(*b);
            go->TakeComponent(c); // freed here
        }
        std::vector<GameObject*> objects;
        objects.swap(_destroyedObjects);
        // If A and its child B are both listed, the walk up from B finds A, so A alone becomes a
        // top and B is not deleted twice.
        std::unordered_set<GameObject*> listed(objects.begin(), objects.end());
        std::unordered_set<Scene*> scenes;
        std::vector<GameObject*> tops;
        for (GameObject* go : objects) {
            // A child whose ancestor is also listed is freed with it.
            bool ancestorListed = false;
            for (Transform* p = go->_transform._parent; p && !ancestorListed; p = p->_parent)
                ancestorListed = listed.count(p->GetGameObject()) > 0;
            if (ancestorListed)
                continue;
            tops.push_back(go);
            if (!go->_transform._parent && go->_scene)
                scenes.insert(go->_scene);
        }
        // Roots leave their scenes in one pass per scene, not one search each.
        for (Scene* scene : scenes)
            std::erase_if(scene->_roots, [&](GameObject* g) { return listed.count(g) > 0; });
        // Roots were taken out of their scenes above. A top that still has a parent must be
        // detached from it.
        for (GameObject* go : tops)
            FreeNow(go, go->_transform._parent != nullptr);
    }
}

void World::EndOfFrame() {
    if (!_timedDestroys.empty()) {
        // Requests still waiting move to the front and the due ones to the tail, which is cut off.
        // The margin counts a request as due despite small rounding in the summed time. Requests
        // due together run in no set order.
        auto due = std::partition(_timedDestroys.begin(), _timedDestroys.end(),
                                  [&](const TimedDestroy& d) { return d.due > _time.time + kDueMargin; });
        std::vector<TimedDestroy> now(due, _timedDestroys.end());
        _timedDestroys.erase(due, _timedDestroys.end());
        for (auto& d : now)
            Destroy(d.target.Get());
    }
    FreeDestroyed();
    if (_pendingScene >= 0)
        LoadPendingScene();
}

} // namespace engine
