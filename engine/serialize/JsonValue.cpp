/*
 * Answers questions about the values of a parsed tree: takes a number as a double, finds a member
 * by its key, and copies a value with all it holds into the JSON library's form. A number asked of
 * another type is zero and a member sought in a non-object is null, with no error raised. Find
 * relies on members being sorted by key.
 */
#include "engine/serialize/JsonValue.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace engine {

// Integers beyond 2^53 may be rounded: 9007199254740993 comes out as 9007199254740992.
double JsonValue::Number() const {
    switch (_type) {
    case Type::Integer:
        return double(_integer);
    case Type::Unsigned:
        return double(_unsigned);
    case Type::Double:
        return _double;
    default:
        return 0.0;
    }
}

const JsonValue* JsonValue::Find(std::string_view key) const {
    if (!IsObject())
        return nullptr;
    // Most objects hold a few members; a long one is searched by halves.
    const JsonValue *first = _items, *last = _items + _size;
    if (_size > 8) {
        first = std::lower_bound(first, last, key,
                                 [](const JsonValue& v, std::string_view k) { return v.Key() < k; });
        // The search stops at the first key not less than the one sought, which may be a larger
        // key or the end.
        return first != last && first->Key() == key ? first : nullptr;
    }
    for (; first != last; ++first)
        if (first->Key() == key)
            return first;
    return nullptr;
}

nlohmann::json JsonValue::ToJson() const {
    using Json = nlohmann::json;
    switch (_type) {
    case Type::Null:
        return nullptr;
    case Type::Bool:
        return _bool;
    case Type::Integer:
        return _integer < 0 ? Json(_integer) : Json(uint64_t(_integer));
    case Type::Unsigned:
        return _unsigned;
    case Type::Double:
        return _double;
    case Type::String:
        return std::string(String());
    case Type::Array: {
        Json out = Json::array();
        auto& items = out.get_ref<Json::array_t&>();
        items.reserve(_size);
        for (const JsonValue& v : *this)
            items.push_back(v.ToJson());
        return out;
    }
    case Type::Object: {
        Json out = Json::object();
        auto& members = out.get_ref<Json::object_t&>();
        // Members already come in key order, so each goes in at the end without a search.
        for (const JsonValue& v : *this)
            members.emplace_hint(members.end(), std::string(v.Key()), v.ToJson());
        return out;
    }
    }
    return nullptr;
}

} // namespace engine
