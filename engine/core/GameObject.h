#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/Value.h"

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace engine {

class Scene;
class TypeInfo;

// An object in a scene: a name, tag and layer, an active flag, a transform,
// components and children. Its scene (or parent) owns it.
class GameObject final : public Object {
public:
    // A new active root object in the active scene, or a child of parent.
    static GameObject* Create(std::string name = "GameObject", GameObject* parent = nullptr);
    ~GameObject() override;

    // Objects come from a pool of their own size.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size);

    // Layers are 0 to LayerCount - 1, one bit each of a layer mask.
    static constexpr int LayerCount = 32;
    static constexpr bool IsLayer(int layer) { return layer >= 0 && layer < LayerCount; }

    std::string name;
    int layer = 0;

    const std::string& GetName() const override { return name; }
    const std::string& GetTag() const;
    void SetTag(std::string_view tag);
    bool CompareTag(std::string_view tag) const;

    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool active);

    Transform& GetTransform() { return _transform; }
    const Transform& GetTransform() const { return _transform; }
    GameObject* Parent() const;
    void SetParent(GameObject* parent, bool worldPositionStays = true);
    // A direct child by name, or a descendant by a path "A/B/C".
    GameObject* Find(std::string_view path) const;
    // This object's path from its root, "Root/A/B".
    std::string Path() const;

    Scene* GetScene() const { return _scene; }
    bool IsTemplate() const { return _template; }

    template <class T>
    T* AddComponent();
    Component* AddComponent(const TypeInfo& type);
    Component* AddComponent(std::unique_ptr<Component> component) { return Adopt(std::move(component)); }
    void RemoveComponent(Component* component);

    template <class T>
    T* GetComponent() const;
    template <class T>
    void GetComponents(std::vector<T*>& out) const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    // In the order they were added (the transform is not among them).
    std::span<const std::unique_ptr<Component>> Components() const {
        return {ComponentData(), _componentCount};
    }

    // Calls a registered method by name on every component that has it;
    // dropped silently where none accepts the value.
    void SendMessage(std::string_view method, const Value& value = {});
    void BroadcastMessage(std::string_view method, const Value& value = {});

private:
    friend class World;
    friend class Scene;
    GameObject() : _one() {}
    Component* Adopt(std::unique_ptr<Component> component);
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const;
    template <class T>
    static T* AsComponent(Component* c);

    // Components: one is held in place, more in an array of the next power
    // of two, so that the count alone gives the capacity.
    std::unique_ptr<Component>* ComponentData() { return _componentCount <= 1 ? &_one : _many; }
    const std::unique_ptr<Component>* ComponentData() const { return _componentCount <= 1 ? &_one : _many; }
    bool PushComponent(std::unique_ptr<Component> component);
    std::unique_ptr<Component> TakeComponent(const Component* component);
    void ClearComponents();

    static constexpr size_t kMaxTags = 1u << 12;
    static constexpr size_t kMaxComponents = UINT16_MAX;

    uint16_t _tag : 12 = 0;
    uint16_t _activeSelf : 1 = true;
    uint16_t _activeInHierarchy : 1 = true;
    uint16_t _template : 1 = false;
    uint16_t _destroyed : 1 = false;
    uint16_t _componentCount = 0;
    Transform _transform;
    union {
        std::unique_ptr<Component> _one;
        std::unique_ptr<Component>* _many;
    };
    Scene* _scene = nullptr;
};

template <class T>
T* GameObject::AddComponent() {
    static_assert(std::is_base_of_v<Component, T>);
    auto component = std::make_unique<T>();
    if constexpr (std::is_base_of_v<Behaviour, T>)
        component->SetCallMask(CallMaskOf<T>());
    return static_cast<T*>(Adopt(std::move(component)));
}

// A final class is matched by its exact type: one comparison of type names
// instead of a cast's walk up the other component's bases.
template <class T>
T* GameObject::AsComponent(Component* c) {
    if constexpr (std::is_final_v<T>)
        return typeid(*c) == typeid(T) ? static_cast<T*>(c) : nullptr;
    else
        return dynamic_cast<T*>(c);
}

template <class T>
T* GameObject::GetComponent() const {
    if constexpr (std::is_same_v<T, Transform>)
        return const_cast<Transform*>(&_transform);
    for (auto& c : Components())
        if (T* t = AsComponent<T>(c.get()); t && t->IsAlive())
            return t;
    return nullptr;
}

template <class T>
void GameObject::GetComponents(std::vector<T*>& out) const {
    for (auto& c : Components())
        if (T* t = AsComponent<T>(c.get()); t && t->IsAlive())
            out.push_back(t);
}

template <class T>
void GameObject::CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !_activeInHierarchy)
        return;
    GetComponents(out);
    for (Transform* child : _transform.Children())
        child->GetGameObject()->CollectInChildren(out, includeInactive);
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (includeInactive || _activeInHierarchy)
        if (T* t = GetComponent<T>())
            return t;
    for (Transform* child : _transform.Children())
        if (T* t = child->GetGameObject()->GetComponentInChildren<T>(includeInactive))
            return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive);
    return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const Transform* t = &_transform; t; t = t->Parent())
        if (T* c = t->GetGameObject()->GetComponent<T>())
            return c;
    return nullptr;
}

template <class T>
T* Component::GetComponent() const {
    return _gameObject ? _gameObject->GetComponent<T>() : nullptr;
}

} // namespace engine
