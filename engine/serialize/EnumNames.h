/*
 * Keeps an enumeration's names as pairs of name and int, looked up by type; Register turns typed
 * values into ints so that Add and Find need no template.
 */
#pragma once

#include <string>
#include <typeindex>
#include <utility>
#include <vector>

namespace engine {

// Names of an enumeration's values, for content files.
class EnumNames {
public:
    using Table = std::vector<std::pair<std::string, int>>;
    static void Add(std::type_index type, Table table);
    static const Table* Find(std::type_index type);

    template <class E>
    static void Register(std::vector<std::pair<std::string, E>> values) {
        Table t;
        for (auto& [name, v] : values)
            t.emplace_back(name, int(v));
        Add(typeid(E), std::move(t));
    }
};

} // namespace engine
