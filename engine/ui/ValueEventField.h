#pragma once

#include "engine/serialize/Reflect.h"
#include "engine/ui/ValueEvent.h"

namespace engine {

// Registers a ValueEvent member as a content field of T, like TypeBuilder::Field.
template <class T, class V>
void ValueEventField(TypeBuilder<T>& t, std::string name, ValueEvent<V> T::*member) {
    t.Info().fields.push_back(MakeField(
        std::move(name),
        [member](void* self, const JsonValue& j, LoadContext& ctx) {
            ValueEvent<V>::Read(static_cast<T*>(self)->*member, j, ctx);
        },
        [member](void* self, const RefRemap& map) {
            codec::Remap((static_cast<T*>(self)->*member).Content(), map);
        }));
}

} // namespace engine
