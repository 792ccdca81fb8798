#pragma once

#include "engine/core/Object.h"

#include <concepts>
#include <cstddef>

namespace engine {

// A weak reference by slot index and generation: reads empty once the object
// is destroyed (or its scene unloaded). Cheap enough to resolve every frame.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) {
        if (object)
            _handle = object->GetHandle();
    }
    template <class U>
    requires std::convertible_to<U*, T*> Ref(const Ref<U>& other) : Ref(other.Get()) {}

    T* Get() const { return static_cast<T*>(ObjectTable::Resolve(_handle)); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    operator T*() const { return Get(); }

    Handle GetHandle() const { return _handle; }
    void Reset() { _handle = {}; }

    // Checked downcast of another reference; empty when it is not a T.
    template <class U>
    static Ref Cast(const Ref<U>& other) {
        return Ref(dynamic_cast<T*>(other.Get()));
    }

    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }

private:
    Handle _handle;
};

} // namespace engine
