#pragma once

#include "engine/serialize/JsonValue.h"

#include <memory>
#include <vector>

namespace engine {

// A parsed JSON document, read-only, as content is read: every value in one
// array (the items of an array or object side by side, so an item is found by
// index and a member by a search of its object's sorted keys) and every
// string and key in one block of text. Made by JsonDocument.
class JsonTree {
public:
    JsonTree() : _values(1) {} // a null document
    JsonTree(JsonTree&&) = default;
    JsonTree& operator=(JsonTree&&) = default;
    JsonTree(const JsonTree&) = delete; // its values point into it
    JsonTree& operator=(const JsonTree&) = delete;

    const JsonValue& Root() const { return _values.front(); }
    const JsonValue* operator->() const { return &Root(); }
    const JsonValue& operator*() const { return Root(); }

private:
    friend class JsonTreeBuilder; // in JsonDocument.cpp

    std::vector<JsonValue> _values;
    std::unique_ptr<char[]> _text;
};

} // namespace engine
