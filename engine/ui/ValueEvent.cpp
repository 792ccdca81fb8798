/*
 * Delivers a value to the content bindings first and to the code listeners after them, working on
 * copies of both lists.
 */
#include "engine/ui/ValueEvent.h"

#include "engine/serialize/Reflect.h"

#include <algorithm>

namespace engine {
namespace {

// Every V other than bool counts as Float, so a further value type needs a case here.
template <class V>
constexpr ValueKind KindFor() {
    return std::is_same_v<V, bool> ? ValueKind::Bool : ValueKind::Float;
}

} // namespace

template <class V>
int ValueEvent<V>::AddListener(std::function<void(V)> listener) {
    // Ids count up from 1 and are not reused, so removing with an old id cannot hit a newer
    // listener.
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
    // A listener added or removed by a callback therefore counts from the next Invoke on.
    auto listeners = _listeners;
    for (EventBinding& b : bound) {
        // Fills in the copy only; the stored binding stays without an argument and takes the new
        // value next time.
        if (std::holds_alternative<std::monostate>(b.argument))
            b.argument = value;
        BoundEvent::Call(b);
    }
    for (const Listener& l : listeners)
        l.call(value);
}

template <class V>
void ValueEvent<V>::Read(ValueEvent& out, const JsonValue& j, LoadContext& ctx) {
    codec::Read(out._content, j, ctx, KindFor<V>());
}

// The method bodies are in this file, so another V needs a line here and its extern twin in the
// header.
template class ValueEvent<float>;
template class ValueEvent<bool>;

} // namespace engine
