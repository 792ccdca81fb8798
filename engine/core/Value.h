#pragma once

#include "engine/core/Ref.h"

#include <string>
#include <variant>

namespace engine {

// The one argument a method called by name, an editor-bound event or an
// animation event may carry.
using Value = std::variant<std::monostate, bool, int, float, std::string, Ref<Object>>;

enum class ValueKind { None, Bool, Int, Float, String, Object };

inline ValueKind KindOf(const Value& v) {
    return ValueKind(v.index());
}

} // namespace engine
