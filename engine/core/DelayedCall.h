#pragma once

#include <array>
#include <cstring>
#include <type_traits>

namespace engine {

class Behaviour;

// A parameterless member function of a behaviour, type-erased so that calls
// scheduled on it can be stored, compared and cancelled.
struct DelayedCall {
    using Storage = std::array<unsigned char, 2 * sizeof(void*)>;
    using Thunk = void (*)(Behaviour*, const Storage&);

    Thunk thunk = nullptr;
    Storage storage{};

    template <class T>
    static DelayedCall Of(void (T::*method)()) {
        static_assert(std::is_base_of_v<Behaviour, T>, "delayed calls are made on behaviours");
        static_assert(sizeof(method) <= sizeof(Storage));
        DelayedCall call;
        std::memcpy(call.storage.data(), &method, sizeof(method));
        call.thunk = [](Behaviour* self, const Storage& s) {
            void (T::*m)();
            std::memcpy(&m, s.data(), sizeof(m));
            (static_cast<T*>(self)->*m)();
        };
        return call;
    }

    void Run(Behaviour* self) const { thunk(self, storage); }
    bool SameAs(const DelayedCall& other) const { return thunk == other.thunk && storage == other.storage; }
};

} // namespace engine
