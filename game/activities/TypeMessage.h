#pragma once

#include <string>

namespace game {

// Which value goes with an animator message.
enum class TypeMessage { Void = 0, Bool = 1, Int = 2, Float = 3, String = 4 };

// "Void", "Bool", ...; a value outside the list reads as its number.
inline std::string TypeMessageName(TypeMessage type) {
    switch (type) {
    case TypeMessage::Void:
        return "Void";
    case TypeMessage::Bool:
        return "Bool";
    case TypeMessage::Int:
        return "Int";
    case TypeMessage::Float:
        return "Float";
    case TypeMessage::String:
        return "String";
    }
    return std::to_string(int(type));
}

} // namespace game
