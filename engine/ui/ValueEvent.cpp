#include "engine/ui/ValueEvent.h"

#include "engine/serialize/Reflect.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace engine {
namespace {

template <class V>
constexpr ValueKind KindFor() {
    return std::is_same_v<V, bool> ? ValueKind::Bool : ValueKind::Float;
}

// Whether a binding names a method that takes the event's value and leaves
// its argument out. Anything the lookup cannot find is left for the
// BoundEvent reader to report.
bool TakesTheValue(const Json& b, ValueKind kind) {
    if (!b.is_object() || b.contains("argument") || !b.contains("component") || !b.contains("method") ||
        !b["component"].is_string() || !b["method"].is_string())
        return false;
    const TypeInfo* type = TypeRegistry::Find(b["component"].get<std::string>());
    const MethodInfo* m = type ? type->FindMethod(b["method"].get<std::string>()) : nullptr;
    return m && m->argument == kind;
}

} // namespace

template <class V>
int ValueEvent<V>::AddListener(std::function<void(V)> listener) {
    int id = _nextId++;
    _listeners.push_back({id, std::move(listener)});
    return id;
}

template <class V>
void ValueEvent<V>::RemoveListener(int id) {
    std::erase_if(_listeners, [id](const Listener& l) { return l.id == id; });
}

template <class V>
void ValueEvent<V>::Invoke(V value) const {
    // Copies, so that a callback may change the lists.
    auto bound = _content.bindings;
    auto listeners = _listeners;
    for (EventBinding& b : bound) {
        if (std::holds_alternative<std::monostate>(b.argument))
            b.argument = value;
        BoundEvent::Call(b);
    }
    for (const Listener& l : listeners)
        l.call(value);
}

template <class V>
void ValueEvent<V>::Read(ValueEvent& out, const Json& j, LoadContext& ctx) {
    // The BoundEvent reader insists on arguments; give the ones that take the
    // value a placeholder and drop it again once read.
    Json filled = j;
    std::vector<size_t> dynamic;
    if (filled.is_array())
        for (size_t i = 0; i < filled.size(); ++i)
            if (TakesTheValue(filled[i], KindFor<V>())) {
                filled[i]["argument"] = V{};
                dynamic.push_back(i);
            }
    codec::Read(out._content, filled, ctx);
    for (size_t i : dynamic)
        out._content.bindings[i].argument = {};
}

template class ValueEvent<float>;
template class ValueEvent<bool>;

} // namespace engine
