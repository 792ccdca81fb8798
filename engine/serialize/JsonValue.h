#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace engine {

// One value of a parsed document (see JsonTree), read-only: what the content
// readers take. A value lives in its tree; a reference or copy of it is a view
// that lasts as long as the tree. An object's members come in the order of
// their keys (as the JSON library's objects keep them), whatever the file's.
class JsonValue {
public:
    enum class Type : uint8_t { Null, Bool, Integer, Unsigned, Double, String, Array, Object };

    JsonValue() : _integer(0) {}

    Type GetType() const { return _type; }
    bool IsNull() const { return _type == Type::Null; }
    bool IsBool() const { return _type == Type::Bool; }
    // Integer: one that fits int64; Unsigned: an integer above that.
    bool IsInteger() const { return _type == Type::Integer || _type == Type::Unsigned; }
    bool IsNumber() const { return IsInteger() || _type == Type::Double; }
    bool IsString() const { return _type == Type::String; }
    bool IsArray() const { return _type == Type::Array; }
    bool IsObject() const { return _type == Type::Object; }

    // The value of a bool, a number or a string; each for its own type only
    // (Number for any number).
    bool Bool() const { return _bool; }
    int64_t Integer() const { return _integer; }
    uint64_t Unsigned() const { return _unsigned; }
    double Number() const;
    std::string_view String() const { return {_text, _size}; }

    // The items of an array or the members of an object; none for the rest.
    size_t Size() const { return IsArray() || IsObject() ? _size : 0; }
    bool Empty() const { return Size() == 0; }
    const JsonValue* begin() const { return IsArray() || IsObject() ? _items : nullptr; }
    const JsonValue* end() const { return begin() + Size(); }
    const JsonValue& operator[](size_t i) const { return _items[i]; }
    // A member's key; empty for a value that is no member of an object.
    std::string_view Key() const { return {_key, _keySize}; }
    // The member of an object with that key, or null (also for a non-object).
    const JsonValue* Find(std::string_view key) const;
    bool Contains(std::string_view key) const { return Find(key) != nullptr; }

    // The same value in the JSON library's form, for code that edits or
    // writes it; non-negative integers come out unsigned, as its parser makes them.
    nlohmann::json ToJson() const;

private:
    friend class JsonTreeBuilder; // in JsonDocument.cpp

    const char* _key = nullptr;
    uint32_t _keySize = 0;
    uint32_t _size = 0; // a string's bytes, an array's items, an object's members
    union {
        bool _bool;
        int64_t _integer;
        uint64_t _unsigned;
        double _double;
        const char* _text;
        const JsonValue* _items;
        size_t _first; // while a tree is built: the index of the first item
    };
    Type _type = Type::Null;
};

} // namespace engine
