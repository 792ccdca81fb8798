/*
 * Ties a component to its game object by a back pointer, through which name, tag, transform and
 * sibling lookups go, and decides where its memory comes from. The pointer is null until an object
 * adopts the component.
 */
#pragma once

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/SmallPool.h"

#include <new>
#include <string>

namespace engine {

class GameObject;
class Transform;

// Something attached to a game object. The object owns it.
class Component : public Object {
public:
    Component() = default;
    // The back pointer isn't copied, so a copy starts detached.
    Component(const Component& other) : Object(other) {}

    // Components are many and small: they come from the shared pool.
    static void* operator new(std::size_t size) { return SmallPool::Shared().Allocate(size); }
    // The destructor is virtual, so size is that of the complete type even when deleting through a
    // base pointer, and matches the allocation.
    static void operator delete(void* p, std::size_t size) { SmallPool::Shared().Free(p, size); }
    // Over-aligned types bypass the pool.
    static void* operator new(std::size_t size, std::align_val_t a) { return ::operator new(size, a); }
    static void operator delete(void* p, std::size_t, std::align_val_t a) { ::operator delete(p, a); }
    // Needed because a class's own operator new hides the global placement form.
    static void* operator new(std::size_t, void* place) noexcept { return place; }
    static void operator delete(void*, void*) noexcept {}

    GameObject* GetGameObject() const { return _gameObject; }
    Transform& GetTransform() const;
    const std::string& GetName() const override;
    const std::string& GetTag() const;
    bool CompareTag(std::string_view tag) const;

    template <class T>
    T* GetComponent() const;

private:
    friend class GameObject;
    friend class World;
    GameObject* _gameObject = nullptr;
};

} // namespace engine
