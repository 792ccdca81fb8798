#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

#include <string>
#include <vector>

namespace engine {
template <class T>
class TypeBuilder;
}

namespace game {

// A named UI panel. Lists of them are searched by exact, case-sensitive name.
struct AllMenus {
    std::string name;
    engine::Ref<engine::GameObject> menu;

    static void Reflect(engine::TypeBuilder<AllMenus>& t);

    // The panel of the first entry named name, or null.
    static engine::GameObject* Find(const std::vector<AllMenus>& menus, const std::string& name);
    // True if an entry named name has its panel shown.
    static bool IsShown(const std::vector<AllMenus>& menus, const std::string& name);
    // Hides every panel of the list.
    static void HideAll(const std::vector<AllMenus>& menus);
};

} // namespace game
