#pragma once

#include "engine/core/BoundEvent.h"

#include <functional>
#include <vector>

namespace engine {

class JsonValue;
class LoadContext;

// An event that carries a value (a slider's float, a toggle's bool): the
// content bindings in order, then the listeners added in code. A binding
// without an argument passes the value to its method (or calls a method that
// takes none); a binding with an argument passes that argument instead.
template <class V>
class ValueEvent {
public:
    std::vector<EventBinding>& Bindings() { return _content.bindings; }
    const std::vector<EventBinding>& Bindings() const { return _content.bindings; }

    int AddListener(std::function<void(V)> listener);
    void RemoveListener(int id);
    void RemoveAllListeners() { _listeners.clear(); }
    size_t ListenerCount() const { return _listeners.size(); }

    void Invoke(V value) const;

    // Content: the list of bindings that a BoundEvent takes, where a method
    // taking a V may leave out its argument.
    static void Read(ValueEvent& out, const JsonValue& j, LoadContext& ctx);
    // The bindings in the shape the instantiate remap walks.
    BoundEvent& Content() { return _content; }

private:
    struct Listener {
        int id;
        std::function<void(V)> call;
    };
    BoundEvent _content;
    std::vector<Listener> _listeners;
    int _nextId = 1;
};

extern template class ValueEvent<float>;
extern template class ValueEvent<bool>;

} // namespace engine
