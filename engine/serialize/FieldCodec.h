#pragma once

#include "engine/core/FieldInfo.h"
#include "engine/core/Object.h"

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

namespace engine {

class JsonValue;
class LoadContext;

// Old object handle to its copy, for the references of an instantiated tree.
using RefRemap = std::unordered_map<uint64_t, Object*>;
inline uint64_t RemapKey(Handle h) {
    return (uint64_t(h.index) << 32) | h.generation;
}

// How one field of a registered type is read from content and remapped when
// copied. `self` points at an object of the type that registered the field.
struct FieldCodec {
    using Reader = std::function<void(void* self, const JsonValue& value, LoadContext& ctx)>;
    using Remapper = std::function<void(void* self, const RefRemap& remap)>;
    Reader read;
    Remapper remap; // empty when it holds no references
};

// A field named `name` with that codec, for a type's field table.
std::shared_ptr<const FieldInfo> MakeField(std::string name, FieldCodec::Reader read,
                                           FieldCodec::Remapper remap = {});

} // namespace engine
