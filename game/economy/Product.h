#pragma once

#include <string>

namespace engine {
template <class T>
class TypeBuilder;
}

namespace game {

// One product of a store's catalogue. Its name ties a purchase to the lines
// of a shopping list.
struct Product {
    std::string name;
    std::string sprite; // content path of its icon
    int price = 0;

    static void Reflect(engine::TypeBuilder<Product>& t);
};

} // namespace game
