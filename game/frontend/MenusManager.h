#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "game/frontend/AllMenus.h"

#include <string>
#include <vector>

namespace engine {
template <class T>
class TypeBuilder;
}

namespace game {

// The menu scene's menus; registers with SharedUI and opens on "MainMenu".
class MenusManager : public engine::Behaviour {
public:
    std::vector<AllMenus> allMenus;

    void Awake() override;
    void Start() override;

    engine::GameObject* GetMenu(const std::string& name) const;
    bool GetActiveMenu(const std::string& menuName) const;
    void HideAll();
    // For the menu scene's own buttons: the click, then SharedUI's switch.
    void SwitchMenu(const std::string& menuToShow);
    // Loads the scene of the level named by "currentMode" and "currentLevel"
    // behind the loading panel.
    void OpenScene();

    static void Reflect(engine::TypeBuilder<MenusManager>& t);
};

} // namespace game
