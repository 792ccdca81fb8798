#pragma once

#include "engine/core/ObjectTable.h"

#include <string>

namespace engine {

class TypeInfo;

// Base of everything a Ref can point to. Copying an object gives the copy a
// handle of its own.
class Object {
public:
    Object() : _handle(ObjectTable::Register(this)) {}
    Object(const Object&) : _handle(ObjectTable::Register(this)) {}
    Object& operator=(const Object&) { return *this; }
    virtual ~Object() { ObjectTable::Release(_handle); }

    Handle GetHandle() const { return _handle; }
    // False from the moment the object is destroyed.
    bool IsAlive() const { return ObjectTable::Resolve(_handle) == this; }

    virtual const std::string& GetName() const = 0;

protected:
    friend class World;
    friend class ObjectTable;
    void Kill() { ObjectTable::Kill(_handle); }

private:
    Handle _handle;
};

inline Object* ObjectTable::Resolve(Handle handle) {
    if (handle.index >= _slots.Size())
        return nullptr;
    uintptr_t s = _slots[handle.index];
    if (s & kMark)
        return nullptr;
    auto* object = reinterpret_cast<Object*>(s);
    return object->_handle.generation == handle.generation ? object : nullptr;
}

} // namespace engine
