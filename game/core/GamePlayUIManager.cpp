/*
 * Drives the in-level panels: it finds and switches menus, types out the objective, pauses and
 * resumes, and answers the result screens' buttons. Menu switches go to the SharedUI hub when
 * there is one, and otherwise to this object's own allMenus. Play state is read from and set on
 * GamePlayManager; what is kept here is the panel and the cut-scenes to restore on Resume. Leaving
 * a level stores the next scene in the hub and then shows its Loading menu, while the chapter and
 * level to build travel through GamePrefs.
 */
#include "game/core/GamePlayUIManager.h"

#include "engine/animation/SequenceDirector.h"
#include "engine/animation/SequenceSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/RadarArrows.h"
#include "engine/serialize/Reflect.h"
#include "engine/ui/Text.h"
#include "engine/ui/Utf8.h"
#include "game/activities/DialoguesPanel.h"
#include "game/ads/AdmobManager.h"
#include "game/core/GamePlayManager.h"
#include "game/core/GamePrefs.h"
#include "game/core/LevelBasedParams.h"
#include "game/effects/CutSceneSkip.h"
#include "game/frontend/SharedUI.h"
#include "game/frontend/SoundController.h"

namespace game {

namespace {

// A shown component of the scene whose registered type has this name.
engine::GameObject* FindShown(const std::string& typeName) {
    // Matches on the registered name, so the component's header is not needed here. The first
    // match in root order wins; null when there is none.
    for (engine::GameObject* root : engine::SceneManager::GetActiveScene().RootObjects())
        for (engine::Component* c : root->GetComponentsInChildren<engine::Component>()) {
            const engine::TypeInfo* type = engine::TypeRegistry::TypeOf(*c);
            if (type && type->name == typeName)
                return c->GetGameObject();
        }
    return nullptr;
}

} // namespace

// Asks the hub first, then searches the scene's roots, so it also answers when the hub is absent
// or holds no gameplay UI.
GamePlayUIManager* GamePlayUIManager::Current() {
    if (SharedUI* shared = SharedUI::Instance.Get())
        if (GamePlayUIManager* ui = shared->gamePlayUIManager.Get())
            return ui;
    for (engine::GameObject* root : engine::SceneManager::GetActiveScene().RootObjects())
        if (auto* ui = root->GetComponentInChildren<GamePlayUIManager>(true))
            return ui;
    return nullptr;
}

void GamePlayUIManager::SwitchMenu(const std::string& menuToShow) {
    if (SharedUI* shared = SharedUI::Instance.Get()) {
        shared->SwitchMenu(menuToShow);
        return;
    }
    // Without the hub, an unknown name still hides the panels, so none is left showing.
    HideAll();
    if (engine::GameObject* panel = GetMenu(menuToShow))
        panel->SetActive(true);
    else
        engine::Log::Info("No Menu Found! {}", menuToShow);
}

void GamePlayUIManager::Awake() {
    HideAll();
    if (SharedUI* shared = SharedUI::Instance.Get())
        shared->GameplayUIActivated(this);
    // Both look-ups run after HideAll, so they have to find components in panels that are switched
    // off.
    if (engine::GameObject* hud = GetMenu(GamePrefs::HUD))
        if (auto* c = hud->GetComponentInChildren<Controls>(true))
            controls = c;
    if (engine::GameObject* panel = GetMenu(GamePrefs::DialoguesPanel))
        if (auto* d = panel->GetComponentInChildren<DialoguesPanel>(true))
            dialoguesPanel = d;
}

engine::GameObject* GamePlayUIManager::GetMenu(const std::string& menuName) const {
    return AllMenus::Find(allMenus, menuName);
}

bool GamePlayUIManager::GetActiveMenu(const std::string& menuName) const {
    return AllMenus::IsShown(allMenus, menuName);
}

// True means that an entry of that name exists, even if its panel reference is empty. Unlike
// SwitchMenu, this shows nothing in place of the closed panel.
bool GamePlayUIManager::CloseMenu(const std::string& menuToClose) {
    for (const AllMenus& entry : allMenus)
        if (entry.name == menuToClose) {
            if (entry.menu)
                entry.menu->SetActive(false);
            return true;
        }
    return false;
}

void GamePlayUIManager::HideAll() {
    AllMenus::HideAll(allMenus);
}

// Not symmetric: true replaces the current menu with the HUD, false just closes the HUD.
void GamePlayUIManager::EnableHumanControlsScreen(bool flag) {
    if (flag)
        SwitchMenu(GamePrefs::HUD);
    else
        CloseMenu(GamePrefs::HUD);
}

void GamePlayUIManager::EnableRadarArrows(bool flag) {
    if (!radarArrows)
        return;
    // The arrows look through the player camera once they are first shown.
    if (auto* arrows = radarArrows->GetComponent<engine::RadarArrows>(); arrows && !arrows->camera)
        if (GamePlayManager* manager = GamePlayManager::Instance.Get(); manager && manager->playerCamera)
            arrows->camera =
                manager->playerCamera->GetGameObject()->GetComponentInChildren<engine::Camera>(true);
    radarArrows->SetActive(flag);
}

// A level missing from the catalogue is logged but still opens the screen, with no text, so its OK
// button can still start the level.
void GamePlayUIManager::ShowObjectives() {
    SharedUI* shared = SharedUI::Instance.Get();
    const MissionObjectives* data = shared ? shared->levelsData.Get() : nullptr;
    const int mode = GamePrefs::CurrentMode(), level = GamePrefs::CurrentLevel();
    std::string objective;
    if (data && mode >= 0 && size_t(mode) < data->modes.size() && level >= 0 &&
        size_t(level) < data->modes[size_t(mode)].levels.size())
        objective = data->modes[size_t(mode)].levels[size_t(level)].levelObjective;
    else
        engine::Log::Error("GamePlayUIManager: ShowObjectives: no level {} of chapter {} in the catalogue",
                           level, mode);
    StartRoutine(TypeObjective(std::move(objective)));
}

// The text is taken by value because the routine outlives the call that starts it; a reference
// would dangle after the first wait. Each character waits 0.03 s: "Né" is three bytes, so i goes
// 0, 1, 3 and the typing takes 0.06 s.
engine::Routine GamePlayUIManager::TypeObjective(std::string text) {
    SwitchMenu(GamePrefs::ObjectivesScreen);
    // One character at a time; a multi-byte character is never split.
    for (size_t i = 0; i < text.size();) {
        const size_t n = engine::Utf8CharLength(text, i);
        if (objectiveText)
            objectiveText->text += text.substr(i, n);
        i += n;
        co_await engine::WaitForSeconds{0.03f};
    }
}

void GamePlayUIManager::OkBtnClicked(engine::GameObject* ob) {
    SoundController::PlayClick();
    CloseMenu(GamePrefs::ObjectivesScreen);
    if (GamePlayManager* manager = GamePlayManager::Instance.Get())
        manager->GameStart();
    if (ob)
        ob->SetActive(false);
}

void GamePlayUIManager::Update() {
    // Escape, or a controller's Start.
    const bool cancel = engine::Input::GetButtonDown("Cancel"), start = engine::Input::GetButtonDown("Pause");
    if (!cancel && !start)
        return;
    // A prompt over the screen keeps the keys to itself: play never resumes behind it.
    if (SharedUI* shared = SharedUI::Instance.Get())
        if (shared->GetActiveSubMenu(GamePrefs::Exit) || shared->GetActiveSubMenu(GamePrefs::Setting))
            return;
    // One press does one thing: it resumes if the pause menu is up, else it may pause. Escape
    // alone pauses only with the HUD up; Start also pauses a cut-scene.
    if (GetActiveMenu(GamePrefs::Pause)) {
        engine::Input::Consume("Cancel");
        PauseScreenBtnClicked("Resume");
    } else if (GetActiveMenu(GamePrefs::HUD) || (start && CutSceneSkip::Playing())) {
        PauseBtnClicked();
    }
}

bool GamePlayUIManager::CanPause() const {
    return GetActiveMenu(GamePrefs::HUD) || CutSceneSkip::Playing();
}

// Adds to the list and does not replace it, so true can also mean that cut-scenes from an earlier
// call are still held.
bool GamePlayUIManager::PauseCutScenes() {
    for (engine::SequenceDirector* d :
         engine::World::Current().Service<engine::SequenceSystem>().CutScenes(false)) {
        d->Pause();
        _pausedCutScenes.emplace_back(d);
    }
    return !_pausedCutScenes.empty();
}

bool GamePlayUIManager::ResumeCutScenes() {
    const bool any = !_pausedCutScenes.empty();
    // A director may have been destroyed or set playing while the menu was up; only those still
    // paused are played.
    for (const engine::Ref<engine::SequenceDirector>& d : _pausedCutScenes)
        if (d && d->IsPaused())
            d->Play();
    _pausedCutScenes.clear();
    return any;
}

void GamePlayUIManager::PauseBtnClicked() {
    // Only a level being played pauses: not one waiting on its objectives,
    // in a cut-scene, or already over or complete.
    GamePlayManager* manager = GamePlayManager::Instance.Get();
    if (manager && !manager->gameStartFlag) {
        // A cut-scene before play pauses by itself; the level's flags stay.
        if (PauseCutScenes()) {
            // gamePauseFlag stays false here, and that is how Resume tells a paused cut-scene from
            // a paused level.
            SoundController::PlayClick();
            SwitchMenu(GamePrefs::Pause);
            return;
        }
        engine::Log::Info("GamePlayUIManager: Pause: the level is not being played");
        return;
    }
    SoundController::PlayClick();
    PauseCutScenes();
    // Must be read before SwitchMenu changes what is shown. If none of the three is up, the name
    // from an earlier pause stays.
    if (GetActiveMenu(GamePrefs::HUD))
        _lastPanelName = GamePrefs::HUD;
    else if (GetActiveMenu(GamePrefs::DialoguesPanel))
        _lastPanelName = GamePrefs::DialoguesPanel;
    else if (GetActiveMenu(GamePrefs::GamePlayStore))
        _lastPanelName = GamePrefs::GamePlayStore;
    if (!GamePrefs::GetBool(GamePrefs::Tutorial))
        if (engine::GameObject* tutorial = FindShown("Tutorial"))
            tutorial->SetActive(false);
    SwitchMenu(GamePrefs::Pause);
    if (manager)
        manager->SetGameToPlay(1);
}

// Resume has three cases: a cut-scene paused before play, a level that is not paused, and a paused
// level. A name other than Resume and Replay opens scene 1.
void GamePlayUIManager::PauseScreenBtnClicked(std::string btnName) {
    SoundController::PlayClick();
    GamePlayManager* manager = GamePlayManager::Instance.Get();
    LevelBasedParams* level = manager ? manager->currentLevel.Get() : nullptr;
    if (btnName == "Resume") {
        if (manager && !manager->gamePauseFlag && GetActiveMenu(GamePrefs::Pause) &&
            !_pausedCutScenes.empty()) {
            // Back to the cut-scene, which had no panel over it.
            if (SharedUI* shared = SharedUI::Instance.Get())
                shared->HideAll();
            else
                HideAll();
            ResumeCutScenes();
            return;
        }
        if (manager && !manager->gamePauseFlag) {
            engine::Log::Info("GamePlayUIManager: Resume: the level is not paused");
            return;
        }
        if (manager)
            manager->SetGameToPlay(0);
        ResumeCutScenes();
        // A level with isCustomTask gets no panel back, not even the HUD; others return to the
        // panel noted when the pause began.
        if (level && level->isCustomTask) {
            if (SharedUI* shared = SharedUI::Instance.Get())
                shared->HideAll();
            else
                HideAll();
        } else {
            SwitchMenu(_lastPanelName);
        }
        if (SharedUI* shared = SharedUI::Instance.Get())
            shared->SpecialMenus(GamePrefs::CoinsBar);
        if (!GamePrefs::GetBool(GamePrefs::Tutorial) && level && level->playArea)
            if (engine::GameObject* canvas = level->playArea->Find("TutorialCanvas"))
                canvas->SetActive(true);
    } else if (btnName == "Replay") {
        // The prefs still name the level being played, as UnlockNextLevel has not moved them yet.
        LoadLevelScene(GamePrefs::CurrentMode(), GamePrefs::CurrentLevel());
    } else {
        OpenScene(1);
    }
}

// Time runs at normal speed again before the next scene is loaded. The interstitial depends on
// chapter 0's unlock count, whichever chapter was played: none at 2, one requested from 3 on.
void GamePlayUIManager::ResultScreenFirstSteps() {
    engine::Time::SetTimeScale(1.0f);
    SoundController::PlayClick();
    if (GamePrefs::Mode0UnlockLevel() >= 3)
        if (AdmobManager* ads = AdmobManager::Instance.Get())
            ads->ShowInterstitial();
}

void GamePlayUIManager::GameOverScreenBtnClicked(std::string btnName) {
    ResultScreenFirstSteps();
    if (btnName == "Replay")
        LoadLevelScene(GamePrefs::CurrentMode(), GamePrefs::CurrentLevel());
    else
        OpenScene(1);
}

void GamePlayUIManager::GameCompleteScreenBtnClicked(std::string btnName) {
    ResultScreenFirstSteps();
    if (btnName == "Next") {
        // No step forward here: UnlockNextLevel saved the next level before this screen appeared.
        LoadLevelScene(GamePrefs::CurrentMode(), GamePrefs::CurrentLevel());
    } else if (btnName == "Replay") {
        // Back to the level just completed. Normally that is one level back;
        // after the last level of a chapter the progression has wrapped to
        // level 0 (and maybe another chapter), so the completed chapter and
        // level are restored instead.
        GamePlayManager* manager = GamePlayManager::Instance.Get();
        // Finishing index 4 of chapter 0 saves level 5, and the copies bring back 4. With no
        // manager the fallback gives 5 - 1 = 4 as well, but at level 0 there is nothing to step
        // back to, so scene 1 opens.
        if (manager && manager->CompletedLevel() >= 0) {
            GamePrefs::SetCurrentMode(manager->CompletedMode());
            GamePrefs::SetCurrentLevel(manager->CompletedLevel());
        } else if (GamePrefs::CurrentLevel() > 0) {
            GamePrefs::SetCurrentLevel(GamePrefs::CurrentLevel() - 1);
        } else {
            engine::Log::Error("GamePlayUIManager: Replay: the completed level is not known");
            OpenScene(1);
            return;
        }
        LoadLevelScene(GamePrefs::CurrentMode(), GamePrefs::CurrentLevel());
    } else {
        OpenScene(1);
    }
}

// The arguments only choose the scene. The level built there comes from GamePrefs, so a caller
// must save the chapter and level first.
void GamePlayUIManager::LoadLevelScene(int mode, int level) {
    SharedUI* shared = SharedUI::Instance.Get();
    const MissionObjectives* data = shared ? shared->levelsData.Get() : nullptr;
    if (!data || mode < 0 || size_t(mode) >= data->modes.size() || level < 0 ||
        size_t(level) >= data->modes[size_t(mode)].levels.size()) {
        engine::Log::Error("GamePlayUIManager: no level {} of chapter {} in the catalogue", level, mode);
        OpenScene(1);
        return;
    }
    // The hub cannot be null here: data would then be null and the check above would have
    // returned. The scene is stored before Loading is shown, so it is already set when that menu
    // appears.
    shared->SetNextSceneIndex(data->modes[size_t(mode)].levels[size_t(level)].levelSceneName);
    shared->SwitchMenu(GamePrefs::Loading);
}

// Without the hub nothing is loaded and the current menu stays.
void GamePlayUIManager::OpenScene(int sceneIndex) {
    if (SharedUI* shared = SharedUI::Instance.Get()) {
        shared->SetNextSceneIndex(sceneIndex);
        shared->SwitchMenu(GamePrefs::Loading);
    } else {
        engine::Log::Error("GamePlayUIManager: OpenScene: no SharedUI to load scene {}", sceneIndex);
    }
}

// SwitchMenu, CloseMenu and LoadLevelScene are not registered, so reflection reaches them only
// through the methods listed here.
void GamePlayUIManager::Reflect(engine::TypeBuilder<GamePlayUIManager>& t) {
    t.Field("allMenus", &GamePlayUIManager::allMenus)
        .Field("objectiveText", &GamePlayUIManager::objectiveText)
        .Field("radarArrows", &GamePlayUIManager::radarArrows)
        .Method("HideAll", &GamePlayUIManager::HideAll)
        .Method("EnableHumanControlsScreen", &GamePlayUIManager::EnableHumanControlsScreen)
        .Method("EnableRadarArrows", &GamePlayUIManager::EnableRadarArrows)
        .Method("ShowObjectives", &GamePlayUIManager::ShowObjectives)
        .Method("OkBtnClicked", &GamePlayUIManager::OkBtnClicked)
        .Method("PauseBtnClicked", &GamePlayUIManager::PauseBtnClicked)
        .Method("PauseScreenBtnClicked", &GamePlayUIManager::PauseScreenBtnClicked)
        .Method("GameOverScreenBtnClicked", &GamePlayUIManager::GameOverScreenBtnClicked)
        .Method("GameCompleteScreenBtnClicked", &GamePlayUIManager::GameCompleteScreenBtnClicked)
        .Method("OpenScene", &GamePlayUIManager::OpenScene);
}

} // namespace game
