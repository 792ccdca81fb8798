/*
 * Runs an event's callbacks in order: bindings first, looked up by name through the type registry
 * at each call, then listeners held as functions. A binding whose target or component can't be
 * found is skipped, whereas a missing method throws and so keeps the later callbacks from running.
 */
#include "engine/core/BoundEvent.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeInfo.h"

#include <algorithm>
#include <stdexcept>

namespace engine {

int BoundEvent::AddListener(std::function<void()> listener) {
    // Ids count up and aren't handed out again, so removing the same one twice does nothing.
    int id = _nextId++;
    _listeners.push_back({id, std::move(listener)});
    return id;
}

void BoundEvent::RemoveListener(int id) {
    std::erase_if(_listeners, [id](const Listener& l) { return l.id == id; });
}

void BoundEvent::Call(const EventBinding& binding) {
    Object* target = binding.target.Get();
    if (!target)
        return;
    Object* self = target;
    if (!binding.component.empty()) {
        auto* go = dynamic_cast<GameObject*>(target);
        const TypeInfo* type = TypeRegistry::Find(binding.component);
        self = nullptr;
        if (go && type)
            for (auto& c : go->Components()) {
                const TypeInfo* t = TypeRegistry::TypeOf(*c);
                // The first live component that passes IsA gets the call; later ones aren't tried.
                if (c->IsAlive() && t && t->IsA(*type)) {
                    self = c.get();
                    break;
                }
            }
        if (!self)
            return;
    }
    const TypeInfo* type = TypeRegistry::TypeOf(*self);
    const MethodInfo* method = type ? type->FindMethodFor(binding.method, KindOf(binding.argument)) : nullptr;
    if (!method)
        throw std::runtime_error("no method " + binding.method + " on " + self->GetName());
    method->invoke(*self, binding.argument);
}

void BoundEvent::Invoke() const {
    // Copies, so that a callback may change the lists.
    auto bound = bindings;
    // A listener removed by an earlier callback is therefore still called this time.
    auto listeners = _listeners;
    for (const EventBinding& b : bound)
        Call(b);
    for (const Listener& l : listeners)
        l.call();
}

} // namespace engine
