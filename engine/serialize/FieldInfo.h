#pragma once

#include "engine/core/Object.h"

#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <unordered_map>

namespace engine {

class LoadContext;

// Old object handle to its copy, for the references of an instantiated tree.
using RefRemap = std::unordered_map<uint64_t, Object*>;
inline uint64_t RemapKey(Handle h) {
    return (uint64_t(h.index) << 32) | h.generation;
}

// One serialized field of a registered type. `self` points at an object of
// the type that registered the field.
struct FieldInfo {
    std::string name;
    std::function<void(void* self, const nlohmann::json& value, LoadContext& ctx)> read;
    std::function<void(void* self, const RefRemap& remap)> remap; // empty when it holds no references
};

} // namespace engine
