#pragma once

#include "engine/animation/StateMachineBehaviour.h"
#include "engine/serialize/Reflect.h"

#include <memory>
#include <string>
#include <type_traits>

namespace engine {

// How to make and copy one registered kind of state behaviour. Its fields and
// methods live in the type registry like any other type's.
struct StateBehaviourType {
    const TypeInfo* info = nullptr;
    std::unique_ptr<StateMachineBehaviour> (*create)() = nullptr;
    std::unique_ptr<StateMachineBehaviour> (*clone)(const StateMachineBehaviour&) = nullptr;
    void* (*fieldsOf)(StateMachineBehaviour*) = nullptr; // the address the field readers expect
};

// The registered state behaviour types, by name.
class StateBehaviourTypes {
public:
    static void Add(const StateBehaviourType& type);
    static const StateBehaviourType* Find(std::string_view name);
};

// Registers a state behaviour type; its fields come from T::Reflect.
template <class T>
TypeInfo& RegisterStateBehaviour(std::string name) {
    static_assert(std::is_base_of_v<StateMachineBehaviour, T> && std::is_copy_constructible_v<T>,
                  "state behaviours are copied per animator");
    TypeInfo& info = TypeRegistry::Add(std::move(name), typeid(T));
    info.fields.clear();
    info.methods.clear();
    TypeBuilder<T> b(info);
    if constexpr (Reflectable<T>)
        T::Reflect(b);
    StateBehaviourTypes::Add({
        &info,
        []() -> std::unique_ptr<StateMachineBehaviour> { return std::make_unique<T>(); },
        [](const StateMachineBehaviour& p) -> std::unique_ptr<StateMachineBehaviour> {
            return std::make_unique<T>(static_cast<const T&>(p));
        },
        [](StateMachineBehaviour* b) -> void* { return static_cast<T*>(b); },
    });
    return info;
}

} // namespace engine
