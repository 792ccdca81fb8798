#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/serialize/Asset.h"
#include "game/core/MissionObjectives.h"
#include "game/frontend/AllMenus.h"

#include <string>
#include <vector>

namespace engine {
template <class T>
class TypeBuilder;
}

namespace game {

class GamePlayUIManager;
class MenusManager;

// The one navigation hub for the whole run: shows menus by name wherever they
// live (the menu scene's manager, a gameplay scene's manager, its own list),
// owns the shared panels and corner buttons, and loads scenes behind the
// "Loading" panel.
class SharedUI : public engine::Behaviour {
public:
    static inline engine::Ref<SharedUI> Instance;

    engine::AssetRef<MissionObjectives> levelsData;
    // Own menus; "Loading" is expected first.
    std::vector<AllMenus> allMenus;
    // Pop-ups over a menu, at most one shown.
    std::vector<AllMenus> subMenus;
    // Overlays that stay across menu switches ("CoinsBar").
    std::vector<AllMenus> specialMenus;
    // Registered by the scenes' managers; empty once their scene is gone.
    engine::Ref<MenusManager> menuUIManager;
    engine::Ref<GamePlayUIManager> gamePlayUIManager;
    engine::Ref<engine::GameObject> exitButton;
    engine::Ref<engine::GameObject> backButton;
    engine::Ref<engine::GameObject> pauseButton;
    engine::Ref<engine::GameObject> settingButton;
    // An object with a Text at or below it.
    engine::Ref<engine::GameObject> screenHeading;
    std::string privacyPolicyLink;
    std::string moreGamesLink;

    void Awake() override;

    void SwitchMenu(const std::string& menuToShow);
    engine::GameObject* GetMenu(const std::string& menuName) const;
    bool GetActiveMenu(const std::string& menuName) const;
    void HideAll();
    void SubMenu(const std::string& menuToShow);
    void CloseSubMenu();
    bool GetActiveSubMenu(const std::string& subMenuName) const;
    void SpecialMenus(const std::string& menuToShow);
    void CloseSpecialMenu();
    void BackButton();
    // The exit pop-up's confirm button: the click, then the app ends.
    void QuitGame();

    void SetNextSceneIndex(int sceneIndex);
    // A name outside the build order keeps the current index.
    void SetNextSceneIndex(const std::string& sceneName);
    int GetNextSceneIndex() const { return _sceneIndexToOpen; }
    // After 2 seconds, loads the scene GetNextSceneIndex names.
    void SwitchScene();

    void MenuUIActivated(MenusManager* m);
    void GameplayUIActivated(GamePlayUIManager* m);

    // The build index of a scene name, or -1.
    static int SceneIndexOf(const std::string& sceneName);

    static void Reflect(engine::TypeBuilder<SharedUI>& t);

private:
    void UpdateExitAndBackButtons();
    void UpdateSettingAndPauseButtons();
    void UpdateCoinsBarAndHeading(const std::string& menuName);
    engine::Routine LoadSceneAfter(float seconds);

    int _sceneIndexToOpen = 1;
    engine::RoutineId _sceneSwitch;
};

} // namespace game
