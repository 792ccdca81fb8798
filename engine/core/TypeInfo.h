#pragma once

#include "engine/core/FieldInfo.h"
#include "engine/core/Value.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace engine {

class Component;
class Object;

// A method callable by name: no argument, or one bool, int, float, string,
// object or component argument.
struct MethodInfo {
    std::string name;
    ValueKind argument = ValueKind::None;
    std::function<void(Object& self, const Value& value)> invoke;
};

// A field's earlier name: data older than `version` wrote field `to` as `from`.
struct FieldRename {
    std::string from;
    std::string to;
    int version = 2;
};

// What the registry knows of one type: its name, base, how to make one, its
// fields and its bindable methods.
class TypeInfo {
public:
    std::string name;
    std::type_index type = typeid(void);
    const TypeInfo* base = nullptr;
    bool isComponent = false;
    std::function<std::unique_ptr<Component>()> createComponent;
    std::function<std::unique_ptr<Component>(const Component&)> cloneComponent;
    void* (*fieldsOf)(Component*) = nullptr; // the address the field accessors expect
    std::function<std::shared_ptr<void>()> createData;
    std::vector<std::shared_ptr<const FieldInfo>> fields;
    int version = 1;                  // of how the fields are written; raised by each change such as a rename
    std::vector<FieldRename> renames; // oldest first
    std::vector<MethodInfo> methods;

    // Searches this type, then its bases; the first of that name.
    const MethodInfo* FindMethod(std::string_view method) const;
    // The overload of that name that takes this kind of argument: the same
    // kind, else a float one for an int; null if none does.
    const MethodInfo* FindOverload(std::string_view method, ValueKind argument) const;
    // The overload to call with a value of this kind: FindOverload's, else one
    // that takes nothing (the value is dropped).
    const MethodInfo* FindMethodFor(std::string_view method, ValueKind argument) const;
    // Every overload of that name, this type's first.
    std::vector<const MethodInfo*> FindMethods(std::string_view method) const;
    const FieldInfo* FindField(std::string_view field) const;
    bool IsA(const TypeInfo& other) const;
};

// Every registered type, by name and by C++ type.
class TypeRegistry {
public:
    static TypeInfo& Add(std::string name, std::type_index type);
    static const TypeInfo* Find(std::string_view name);
    static const TypeInfo* Find(std::type_index type);
    template <class T>
    static const TypeInfo* Find() {
        return Find(std::type_index(typeid(T)));
    }
    // The most derived registered type of a live object.
    static const TypeInfo* TypeOf(const Object& object);
    static std::vector<const TypeInfo*> All();
};

} // namespace engine
