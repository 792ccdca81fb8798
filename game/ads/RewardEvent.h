#pragma once

#include "engine/core/Object.h"
#include "engine/core/Ref.h"

#include <cstring>
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

namespace game {

// A multicast list of callbacks, each a method of a target object. A
// subscriber removes exactly what it added by naming the same target and
// method again; callbacks run in the order they were added, and one whose
// target is gone is skipped.
template <class... Args>
class RewardEvent {
public:
    template <class T>
    void Add(T* target, void (T::*method)(Args...)) {
        if (!target)
            return;
        _entries.push_back(
            {engine::Ref<engine::Object>(target), KeyOf(method), [method](engine::Object* o, Args... args) {
                 if (T* t = dynamic_cast<T*>(o))
                     (t->*method)(args...);
             }});
    }

    // Removes the last matching callback; nothing when there is none.
    template <class T>
    void Remove(T* target, void (T::*method)(Args...)) {
        std::string key = KeyOf(method);
        for (size_t i = _entries.size(); i-- > 0;)
            if (_entries[i].target.Get() == target && _entries[i].key == key) {
                _entries.erase(_entries.begin() + long(i));
                return;
            }
    }

    void Invoke(Args... args) {
        // Copied, so that a callback may subscribe or unsubscribe.
        auto entries = _entries;
        for (auto& e : entries)
            if (engine::Object* o = e.target.Get())
                e.call(o, args...);
    }

    // Callbacks whose target is still alive.
    size_t Count() const {
        size_t n = 0;
        for (auto& e : _entries)
            n += e.target.Get() ? 1 : 0;
        return n;
    }
    void Clear() { _entries.clear(); }

private:
    struct Entry {
        engine::Ref<engine::Object> target;
        std::string key;
        std::function<void(engine::Object*, Args...)> call;
    };

    template <class M>
    static std::string KeyOf(M method) {
        std::string key = typeid(M).name();
        size_t at = key.size();
        key.resize(at + sizeof(M));
        std::memcpy(key.data() + at, &method, sizeof(M));
        return key;
    }

    std::vector<Entry> _entries;
};

} // namespace game
