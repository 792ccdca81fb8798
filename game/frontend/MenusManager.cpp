/*
 * Holds the menu scene's menus and passes requests to change them on to SharedUI. Awake hides the
 * menus and registers this object, and Start then asks for the main menu, so registration comes
 * before the first switch. OpenScene turns the current chapter and level into a scene name through
 * the levels catalogue.
 */
#include "game/frontend/MenusManager.h"

#include "engine/core/Log.h"
#include "engine/serialize/Reflect.h"
#include "game/core/GamePrefs.h"
#include "game/frontend/SharedUI.h"
#include "game/frontend/SoundController.h"

namespace game {

void MenusManager::Reflect(engine::TypeBuilder<MenusManager>& t) {
    t.Field("allMenus", &MenusManager::allMenus)
        .Method("HideAll", &MenusManager::HideAll)
        .Method("SwitchMenu", &MenusManager::SwitchMenu)
        .Method("OpenScene", &MenusManager::OpenScene);
}

void MenusManager::Awake() {
    HideAll();
    if (SharedUI::Instance)
        SharedUI::Instance->MenuUIActivated(this);
    else
        engine::Log::Error("MenusManager: on {}, no SharedUI to register with", GetName());
}

void MenusManager::Start() {
    if (SharedUI::Instance)
        SharedUI::Instance->SwitchMenu(GamePrefs::MainMenu);
}

engine::GameObject* MenusManager::GetMenu(const std::string& name) const {
    return AllMenus::Find(allMenus, name);
}

bool MenusManager::GetActiveMenu(const std::string& menuName) const {
    return AllMenus::IsShown(allMenus, menuName);
}

void MenusManager::HideAll() {
    AllMenus::HideAll(allMenus);
}

void MenusManager::SwitchMenu(const std::string& menuToShow) {
    // The click sounds even when there is no SharedUI to carry out the switch.
    SoundController::PlayClick();
    if (SharedUI::Instance)
        SharedUI::Instance->SwitchMenu(menuToShow);
}

void MenusManager::OpenScene() {
    SharedUI* ui = SharedUI::Instance;
    if (!ui) {
        engine::Log::Error("MenusManager: no SharedUI to load the level's scene");
        return;
    }
    int mode = GamePrefs::CurrentMode();
    int level = GamePrefs::CurrentLevel();
    const MissionObjectives* catalogue = ui->levelsData.Get();
    // The chapter is checked before the level, because the level's upper bound is read from that
    // chapter's own list.
    if (!catalogue || mode < 0 || mode >= int(catalogue->modes.size()) || level < 0 ||
        level >= int(catalogue->modes[size_t(mode)].levels.size())) {
        engine::Log::Error("MenusManager: the levels catalogue has no level {} in chapter {}", level, mode);
        return;
    }
    // The scene is named first, so it is already set when the loading menu comes up.
    ui->SetNextSceneIndex(catalogue->modes[size_t(mode)].levels[size_t(level)].levelSceneName);
    ui->SwitchMenu(GamePrefs::Loading);
}

} // namespace game
