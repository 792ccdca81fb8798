#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Value.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {

// One editor binding: a method of a component on a target object, with the
// binding's argument.
struct EventBinding {
    Ref<Object> target;
    std::string component; // registered type name; empty when target is the component itself
    std::string method;
    Value argument;
};

// An ordered list of parameterless callbacks: the editor bindings, then the
// listeners added in code. A callback that throws ends that invocation and the
// exception reaches the caller.
class BoundEvent {
public:
    std::vector<EventBinding> bindings;

    int AddListener(std::function<void()> listener);
    void RemoveListener(int id);
    void RemoveAllListeners() { _listeners.clear(); }
    size_t ListenerCount() const { return _listeners.size(); }
    bool Empty() const { return bindings.empty() && _listeners.empty(); }

    void Invoke() const;

    // Calls one binding; a target that is gone is skipped.
    static void Call(const EventBinding& binding);

private:
    struct Listener {
        int id;
        std::function<void()> call;
    };
    std::vector<Listener> _listeners;
    int _nextId = 1;
};

} // namespace engine
