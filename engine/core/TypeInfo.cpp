/*
 * Keeps the registered types and answers lookups by name, by C++ type and along the chain of
 * bases. The table by name owns each TypeInfo and the table by type points into it; entries are
 * not removed, so the pointers handed out stay good while the tables live. Member searches start
 * at the type itself and move to its bases, so a derived type's member is found before a base's of
 * the same name.
 */
#include "engine/core/TypeInfo.h"

#include "engine/core/Object.h"

#include <map>
#include <unordered_map>

namespace engine {
namespace {

struct Tables {
    // The transparent comparison lets a string_view be looked up without building a string.
    std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> byName;
    std::unordered_map<std::type_index, TypeInfo*> byType;
};

// Made at the first call, so a registration that runs during static initialisation finds the
// tables ready.
Tables& Registry() {
    static Tables tables;
    return tables;
}

} // namespace

const MethodInfo* TypeInfo::FindMethod(std::string_view method) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (const MethodInfo& m : t->methods)
            if (m.name == method)
                return &m;
    return nullptr;
}

std::vector<const MethodInfo*> TypeInfo::FindMethods(std::string_view method) const {
    std::vector<const MethodInfo*> found;
    for (const TypeInfo* t = this; t; t = t->base)
        for (const MethodInfo& m : t->methods)
            if (m.name == method)
                found.push_back(&m);
    return found;
}

// The kind is the outer loop, so an exact match in a base wins over a float overload in the
// derived type. For kinds other than int the second round repeats the first and finds nothing new.
const MethodInfo* TypeInfo::FindOverload(std::string_view method, ValueKind argument) const {
    // An int argument takes a float overload where there is no int one.
    for (ValueKind want : {argument, argument == ValueKind::Int ? ValueKind::Float : argument})
        for (const TypeInfo* t = this; t; t = t->base)
            for (const MethodInfo& m : t->methods)
                if (m.argument == want && m.name == method)
                    return &m;
    return nullptr;
}

const MethodInfo* TypeInfo::FindMethodFor(std::string_view method, ValueKind argument) const {
    const MethodInfo* m = FindOverload(method, argument);
    return m ? m : FindOverload(method, ValueKind::None);
}

const FieldInfo* TypeInfo::FindField(std::string_view field) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (auto& f : t->fields)
            if (f->name == field)
                return f.get();
    return nullptr;
}

// Compares addresses, which works because a name has a single TypeInfo. A type is also itself.
bool TypeInfo::IsA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->base)
        if (t == &other)
            return true;
    return false;
}

// Adding a known name returns the existing info with its contents kept, and the given C++ type
// then leads to it as well; the info's own type field stays the first one.
TypeInfo& TypeRegistry::Add(std::string name, std::type_index type) {
    Tables& t = Registry();
    auto it = t.byName.find(name);
    if (it == t.byName.end()) {
        auto info = std::make_unique<TypeInfo>();
        // Copied, because the name itself is moved into the key below.
        info->name = name;
        info->type = type;
        it = t.byName.emplace(std::move(name), std::move(info)).first;
    }
    t.byType[type] = it->second.get();
    return *it->second;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) {
    Tables& t = Registry();
    auto it = t.byName.find(name);
    return it == t.byName.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::Find(std::type_index type) {
    Tables& t = Registry();
    auto it = t.byType.find(type);
    return it == t.byType.end() ? nullptr : it->second;
}

// Looks up just the type that typeid reports, without trying its bases: null if that one is not
// registered.
const TypeInfo* TypeRegistry::TypeOf(const Object& object) {
    return Find(std::type_index(typeid(object)));
}

// In order of name, as the map is sorted.
std::vector<const TypeInfo*> TypeRegistry::All() {
    std::vector<const TypeInfo*> all;
    for (auto& [name, info] : Registry().byName)
        all.push_back(info.get());
    return all;
}

} // namespace engine
