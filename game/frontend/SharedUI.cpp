/*
 * Keeps one full-screen menu showing at a time and brings the corner buttons, coins bar and
 * heading into line with it. A SwitchMenu call hides the full-screen menus, looks the name up,
 * turns the panel on and then runs the Update helpers, which ask the panels themselves what is
 * showing, so there is no separate "current menu" field to keep in step. Scene changes take two
 * steps: SetNextSceneIndex stores a checked build index, and SwitchScene later waits and loads it.
 * Both the object and its routine live across scene loads, while the two managers come and go with
 * their scenes.
 */
#include "game/frontend/SharedUI.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/serialize/ContentPrefetch.h"
#include "engine/serialize/Reflect.h"
#include "engine/services/Device.h"
#include "engine/ui/Text.h"
#include "game/core/GamePlayUIManager.h"
#include "game/core/GamePrefs.h"
#include "game/frontend/MenusManager.h"
#include "game/frontend/SoundController.h"

#include <algorithm>

namespace game {
namespace {

struct Heading {
    const char* menu;
    const char* text;
};
// A menu with a row here gets the coins bar and this heading text; a menu without one gets
// neither. A new menu that should show its title needs a row.
const Heading kHeadings[] = {{"MainMenu", "主菜单"},          {"CharacterSelection", "角色的选择"},
                             {"LevelSelection", "关卡选择"},  {"HUD", "玩游戏"},
                             {"GamePlayStore", "Food Store"}, {"CoinsStore", "Coins Store"}};

// Corner objects may be left unassigned in a scene; an empty reference is skipped.
void Show(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (object)
        object->SetActive(shown);
}

} // namespace

void SharedUI::Reflect(engine::TypeBuilder<SharedUI>& t) {
    // The names are the keys by which data and bound events reach these members. SetNextSceneIndex
    // is overloaded, so the cast picks the int version. The two manager references are not listed
    // because they are registered at run time.
    t.Field("levelsData", &SharedUI::levelsData)
        .Field("allMenus", &SharedUI::allMenus)
        .Field("subMenus", &SharedUI::subMenus)
        .Field("specialMenus", &SharedUI::specialMenus)
        .Field("exitButton", &SharedUI::exitButton)
        .Field("backButton", &SharedUI::backButton)
        .Field("pauseButton", &SharedUI::pauseButton)
        .Field("settingButton", &SharedUI::settingButton)
        .Field("screenHeading", &SharedUI::screenHeading)
        .Field("privacyPolicyLink", &SharedUI::privacyPolicyLink)
        .Field("moreGamesLink", &SharedUI::moreGamesLink)
        .Method("SwitchMenu", &SharedUI::SwitchMenu)
        .Method("SubMenu", &SharedUI::SubMenu)
        .Method("CloseSubMenu", &SharedUI::CloseSubMenu)
        .Method("SpecialMenus", &SharedUI::SpecialMenus)
        .Method("CloseSpecialMenu", &SharedUI::CloseSpecialMenu)
        .Method("HideAll", &SharedUI::HideAll)
        .Method("BackButton", &SharedUI::BackButton)
        .Method("QuitGame", &SharedUI::QuitGame)
        .Method("SetNextSceneIndex", static_cast<void (SharedUI::*)(int)>(&SharedUI::SetNextSceneIndex))
        .Method("SwitchScene", &SharedUI::SwitchScene);
}

void SharedUI::Awake() {
    // The first hub to wake wins. A later one leaves before it touches any panel, so the menu on
    // screen is not disturbed when a scene brings its own copy.
    if (Instance && Instance.Get() != this) {
        engine::Log::Error("SharedUI: on {}, another SharedUI is already running; removing this one",
                           GetName());
        engine::Destroy(GetGameObject());
        return;
    }
    Instance = this;
    engine::SceneManager::DontDestroyOnLoad(GetGameObject());
    // Links left empty in the scene come from the build's settings.
    if (privacyPolicyLink.empty())
        privacyPolicyLink = engine::Device::Settings().privacyPolicyLink;
    if (moreGamesLink.empty())
        moreGamesLink = engine::Device::Settings().moreGamesLink;
    SwitchMenu(GamePrefs::Loading);
    CloseSubMenu();
}

// The match is exact and the position in the build order is the index: the third scene listed
// gives 2.
int SharedUI::SceneIndexOf(const std::string& sceneName) {
    const std::vector<std::string>& scenes = engine::World::Current().BuildOrder();
    auto it = std::find(scenes.begin(), scenes.end(), sceneName);
    return it == scenes.end() ? -1 : int(it - scenes.begin());
}

void SharedUI::SwitchMenu(const std::string& menuToShow) {
    // A menu already showing is left alone, so asking for it again neither flickers the panel nor
    // refreshes the buttons and heading.
    if (GetActiveMenu(menuToShow)) {
        engine::Log::Info("{}", menuToShow);
        return;
    }
    // Hiding comes before the lookup, so an unknown name leaves no full-screen menu up, and the
    // corner buttons stay as they were.
    HideAll();
    engine::GameObject* panel = nullptr;
    // The first owner that knows the name wins: menu manager, then gameplay manager, then the own
    // list.
    if (menuUIManager)
        panel = menuUIManager->GetMenu(menuToShow);
    if (!panel && gamePlayUIManager)
        panel = gamePlayUIManager->GetMenu(menuToShow);
    if (!panel)
        panel = GetMenu(menuToShow);
    if (!panel) {
        engine::Log::Info("No Menu Found! {}", menuToShow);
        return;
    }
    // The panel has to be on before the updates below, since they decide by asking which menus are
    // active.
    panel->SetActive(true);
    UpdateExitAndBackButtons();
    UpdateSettingAndPauseButtons();
    UpdateCoinsBarAndHeading(menuToShow);
}

engine::GameObject* SharedUI::GetMenu(const std::string& menuName) const {
    return AllMenus::Find(allMenus, menuName);
}

bool SharedUI::GetActiveMenu(const std::string& menuName) const {
    // Panels of all three owners count, and a manager that is not registered counts as showing
    // nothing.
    return (menuUIManager && menuUIManager->GetActiveMenu(menuName)) ||
           (gamePlayUIManager && gamePlayUIManager->GetActiveMenu(menuName)) ||
           AllMenus::IsShown(allMenus, menuName);
}

// Pop-ups and special overlays are not touched here; they have their own close calls.
void SharedUI::HideAll() {
    if (gamePlayUIManager)
        gamePlayUIManager->HideAll();
    if (menuUIManager)
        menuUIManager->HideAll();
    AllMenus::HideAll(allMenus);
}

void SharedUI::SubMenu(const std::string& menuToShow) {
    // Closing first keeps a single pop-up open. It also means that an unknown name closes the one
    // that was showing.
    CloseSubMenu();
    if (engine::GameObject* panel = AllMenus::Find(subMenus, menuToShow))
        panel->SetActive(true);
    else
        engine::Log::Info("No Menu Found! {}", menuToShow);
    // The coins store is the one pop-up that affects the corner buttons, and the refresh must
    // follow its activation to see it.
    if (menuToShow == GamePrefs::CoinsStore)
        UpdateExitAndBackButtons();
}

void SharedUI::CloseSubMenu() {
    AllMenus::HideAll(subMenus);
}

bool SharedUI::GetActiveSubMenu(const std::string& subMenuName) const {
    return AllMenus::IsShown(subMenus, subMenuName);
}

// Unlike SubMenu, this adds to the overlays already shown, and an unknown name is ignored without
// a log line.
void SharedUI::SpecialMenus(const std::string& menuToShow) {
    if (engine::GameObject* panel = AllMenus::Find(specialMenus, menuToShow))
        panel->SetActive(true);
}

void SharedUI::CloseSpecialMenu() {
    AllMenus::HideAll(specialMenus);
}

void SharedUI::UpdateExitAndBackButtons() {
    // Back takes priority over the other cases. With the coins store open over the HUD, back is
    // already true, so the back button shows although the HUD alone would hide both.
    bool back = GetActiveSubMenu(GamePrefs::CoinsStore);
    for (const std::string* m : {&GamePrefs::LevelSelection, &GamePrefs::LevelComplete,
                                 &GamePrefs::ModeSelection, &GamePrefs::CharacterSelection})
        back = back || GetActiveMenu(*m);
    if (back) {
        Show(exitButton, false);
        Show(backButton, true);
    } else if (GetActiveMenu(GamePrefs::HUD) || GetActiveMenu(GamePrefs::GamePlayStore)) {
        // During play neither button is offered.
        Show(exitButton, false);
        Show(backButton, false);
    } else {
        Show(exitButton, true);
        Show(backButton, false);
    }
}

// Pause and settings exclude each other: a menu screen gets settings, a result screen gets
// neither, and what remains gets pause.
void SharedUI::UpdateSettingAndPauseButtons() {
    bool menuScreen = false;
    for (const std::string* m : {&GamePrefs::LevelSelection, &GamePrefs::MainMenu, &GamePrefs::ModeSelection,
                                 &GamePrefs::CharacterSelection, &GamePrefs::CoinsStore})
        menuScreen = menuScreen || GetActiveMenu(*m);
    // A finished level has nothing to pause: no pause button over its result screen.
    const bool result = GetActiveMenu(GamePrefs::LevelComplete) || GetActiveMenu(GamePrefs::LevelFail);
    Show(pauseButton, !menuScreen && !result);
    Show(settingButton, menuScreen);
}

void SharedUI::UpdateCoinsBarAndHeading(const std::string& menuName) {
    auto it = std::find_if(std::begin(kHeadings), std::end(kHeadings),
                           [&](const Heading& h) { return menuName == h.menu; });
    if (it == std::end(kHeadings)) {
        // This hides every special overlay, not just the coins bar.
        CloseSpecialMenu();
        Show(screenHeading, false);
        return;
    }
    SpecialMenus(GamePrefs::CoinsBar);
    if (screenHeading) {
        // The text is set before the object is shown, so a heading coming back from hidden does
        // not appear with the previous menu's words.
        if (auto* text = screenHeading->GetComponentInChildren<engine::Text>(true))
            text->SetText(it->text);
        screenHeading->SetActive(true);
    }
}

void SharedUI::BackButton() {
    SoundController::PlayClick();
    // The pop-up is tested first because it lies over a menu: back closes the store and leaves the
    // menu beneath in place. The other branches walk level selection to character selection to
    // main menu. With no match, only the click is heard.
    if (GetActiveSubMenu(GamePrefs::CoinsStore))
        CloseSubMenu();
    else if (GetActiveMenu(GamePrefs::ModeSelection) || GetActiveMenu(GamePrefs::CharacterSelection))
        SwitchMenu(GamePrefs::MainMenu);
    else if (GetActiveMenu(GamePrefs::LevelSelection))
        SwitchMenu(GamePrefs::CharacterSelection);
    else if (GetActiveMenu(GamePrefs::LevelComplete)) {
        // The index must be stored before the loading panel appears, because that panel's request
        // to SwitchScene reads it.
        SetNextSceneIndex(1);
        SwitchMenu(GamePrefs::Loading);
    }
}

void SharedUI::QuitGame() {
    SoundController::PlayClick();
    engine::Device::Quit();
}

void SharedUI::SetNextSceneIndex(int sceneIndex) {
    // With three scenes in the build, 0 to 2 are accepted; other values are logged and the stored
    // index stays.
    if (sceneIndex < 0 || sceneIndex >= engine::SceneManager::SceneCountInBuildSettings()) {
        engine::Log::Error("SharedUI: no scene with index {}; the next scene stays {}", sceneIndex,
                           _sceneIndexToOpen);
        return;
    }
    _sceneIndexToOpen = sceneIndex;
}

void SharedUI::SetNextSceneIndex(const std::string& sceneName) {
    int index = SceneIndexOf(sceneName);
    if (index < 0) {
        engine::Log::Error("SharedUI: no scene named '{}'; the next scene stays {}", sceneName,
                           _sceneIndexToOpen);
        return;
    }
    _sceneIndexToOpen = index;
}

void SharedUI::SwitchScene() {
    // The loading panel asks once per showing; a second request while one
    // waits would only load the same scene again.
    if (IsRunning(_sceneSwitch))
        return;
    _sceneSwitch = StartRoutine(LoadSceneAfter(2.0f));
    // While the panel waits, the scene's files are parsed on a worker.
    const std::vector<std::string>& scenes = engine::World::Current().BuildOrder();
    // The starting index 1 has not been through the range check, so a build with a single scene
    // gets here with 1 < 1 and skips the prefetch. The sign is tested before the cast, which would
    // turn a negative index into a huge one.
    if (_sceneIndexToOpen >= 0 && size_t(_sceneIndexToOpen) < scenes.size())
        engine::World::Current().Service<engine::ContentPrefetch>().Scene(scenes[size_t(_sceneIndexToOpen)]);
}

engine::Routine SharedUI::LoadSceneAfter(float seconds) {
    co_await engine::WaitForSeconds{seconds};
    // The index is read after the wait, so a SetNextSceneIndex call in the meantime changes which
    // scene loads, while the prefetch was for the earlier one.
    engine::SceneManager::LoadScene(_sceneIndexToOpen);
}

// Registering only stores the manager and shows nothing. A later scene's manager replaces the
// earlier one, and the next SwitchMenu searches it.
void SharedUI::MenuUIActivated(MenusManager* m) {
    menuUIManager = m;
}

void SharedUI::GameplayUIActivated(GamePlayUIManager* m) {
    gamePlayUIManager = m;
}

} // namespace game
