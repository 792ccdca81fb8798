#include "game/frontend/AllMenus.h"

#include "engine/serialize/Reflect.h"

namespace game {

void AllMenus::Reflect(engine::TypeBuilder<AllMenus>& t) {
    t.Field("name", &AllMenus::name).Field("menu", &AllMenus::menu);
}

engine::GameObject* AllMenus::Find(const std::vector<AllMenus>& menus, const std::string& name) {
    for (const AllMenus& m : menus)
        if (m.name == name)
            return m.menu.Get();
    return nullptr;
}

bool AllMenus::IsShown(const std::vector<AllMenus>& menus, const std::string& name) {
    for (const AllMenus& m : menus)
        if (m.name == name && m.menu && m.menu->ActiveSelf())
            return true;
    return false;
}

void AllMenus::HideAll(const std::vector<AllMenus>& menus) {
    for (const AllMenus& m : menus)
        if (m.menu)
            m.menu->SetActive(false);
}

} // namespace game
