/*
 * Registers a product's name, icon path and price with the type builder.
 */
#include "game/economy/Product.h"

#include "engine/serialize/Reflect.h"

namespace game {

void Product::Reflect(engine::TypeBuilder<Product>& t) {
    t.Field("name", &Product::name).Field("sprite", &Product::sprite).Field("price", &Product::price);
}

} // namespace game
