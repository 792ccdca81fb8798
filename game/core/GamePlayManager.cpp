/*
 * Takes a gameplay scene from loading to its result screen. Start either plays the opening
 * cut-scene or goes straight to CurrentLevelSettings, which builds the level and the player from
 * the saved chapter and level. GameStart then begins play, directly, after a cut-scene or from the
 * objectives screen's button. GameComplete and GameOver set the play flags, report to analytics
 * and leave the menu change to a routine. Progress lives in GamePrefs, so the saved level must not
 * move until the completion has been recorded and reported; CompletionRoutine moves it just before
 * the result menu appears.
 */
#include "game/core/GamePlayManager.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/serialize/Instantiate.h"
#include "engine/serialize/Reflect.h"
#include "engine/serialize/Resources.h"
#include "engine/services/Analytics.h"
#include "game/core/CompletedLevels.h"
#include "game/core/Controls.h"
#include "game/core/GameManager.h"
#include "game/core/GamePlayUIManager.h"
#include "game/core/GamePrefs.h"
#include "game/core/LevelBasedParams.h"
#include "game/effects/ImageFader.h"
#include "game/frontend/SharedUI.h"
#include "game/frontend/SoundController.h"
#include "game/player/PlayerController.h"
#include "game/player/vPickupItem.h"

namespace game {

namespace {

// Looked up again at each call, not kept. Null when there is no gameplay UI, so callers test it.
GamePlayUIManager* UI() {
    return GamePlayUIManager::Current();
}

Controls* HudControls() {
    GamePlayUIManager* ui = UI();
    return ui ? ui->controls.Get() : nullptr;
}

// The hub is asked directly only when there is no gameplay UI. With neither, the request is
// dropped without a log.
void SwitchMenu(const std::string& name) {
    if (GamePlayUIManager* ui = UI())
        ui->SwitchMenu(name);
    else if (SharedUI* shared = SharedUI::Instance.Get())
        shared->SwitchMenu(name);
}

} // namespace

void GamePlayManager::Awake() {
    Instance = this;
    if (SoundController* sound = SoundController::Instance.Get())
        sound->PlayGamePlayBackgroundMusic();
}

void GamePlayManager::Start() {
    // The loading screen is the hub's first menu.
    if (SharedUI* shared = SharedUI::Instance.Get())
        if (!shared->allMenus.empty())
            if (engine::GameObject* loading = shared->allMenus.front().menu.Get())
                loading->SetActive(false);

    // The flag is saved before anything plays and whatever the level is, so later starts skip this
    // block. A save already at level 3 uses up the flag and goes straight to its level.
    if (!GamePrefs::GetBool("StartingCutScene")) {
        GamePrefs::SetBool("StartingCutScene", true);
        if (GamePrefs::CurrentLevel() == 0) {
            // No level exists yet after this return; CurrentLevelSettings has to be called when
            // the cut-scene ends.
            StartGameStartingCutScene();
            return;
        }
    }
    CurrentLevelSettings();
}

void GamePlayManager::StartGameStartingCutScene() {
    engine::GameObject* cutScene = engine::Resources::Load("CutScenes/GameStartingCutScene");
    if (!cutScene) {
        // The level starts without it.
        engine::Log::Error("GamePlayManager: GameStartingCutScene: no cut-scene at "
                           "Resources/CutScenes/GameStartingCutScene");
        CurrentLevelSettings();
        return;
    }
    engine::GameObject* live = engine::Instantiate(cutScene);
    if (live)
        live->SetActive(true);
}

// The number is the zero-based index, unlike in ProgressionName: saved level 2 in a scene named
// City gives a path ending in City/Level2, but a progression name ending in Level 3.
std::string GamePlayManager::LevelResourcePath(const std::string& sceneName) {
    return "Levels/" + GameManager::GetCurrentModeName() + "/" + sceneName + "/Level" +
           std::to_string(GamePrefs::CurrentLevel());
}

std::string GamePlayManager::ProgressionName() {
    return GameManager::GetCurrentModeName() + " Level " + std::to_string(GamePrefs::CurrentLevel() + 1);
}

void GamePlayManager::CurrentLevelSettings() {
    // Set up again (a second end of the game-start cut-scene): the level and
    // the player are replaced, never doubled.
    if (currentLevel)
        engine::Destroy(currentLevel->GetGameObject()->GetTransform().Root()->GetGameObject());
    if (currentPlayer)
        engine::Destroy(currentPlayer->GetGameObject());
    // Cleared before loading, so a failed load leaves null references and not ones to the objects
    // just destroyed.
    currentLevel.Reset();
    currentPlayer.Reset();
    const bool continuing = GamePrefs::GetBool("SceneChangerTask");
    // An item carried out of a level that did not go on (Home, Replay, a
    // failure) stays behind; only a level going on in this scene brings it.
    if (!continuing)
        if (GameManager* manager = GameManager::Instance.Get())
            manager->tempItemName.clear();
    const std::string path = LevelResourcePath(engine::SceneManager::GetActiveScene().Name());
    engine::GameObject* levelTemplate = engine::Resources::Load(path);
    engine::GameObject* levelObject = levelTemplate ? engine::Instantiate(levelTemplate) : nullptr;
    LevelBasedParams* level =
        levelObject ? levelObject->GetComponentInChildren<LevelBasedParams>(true) : nullptr;
    if (!level) {
        engine::Log::Error("GamePlayManager: CurrentLevelSettings: no level at {}", path);
        if (levelObject)
            engine::Destroy(levelObject);
        return;
    }
    currentLevel = level;
    // Set before the object is activated, so behaviours that run on activation can already reach
    // the manager.
    level->_gamePlayManager = this;
    levelObject->SetActive(true);

    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    engine::GameObject* chapter = nullptr;
    engine::Transform* spawn = nullptr;
    if (playerPositions)
        if (engine::Transform* c = playerPositions->GetTransform().GetChild(size_t(GamePrefs::CurrentMode())))
            chapter = c->GetGameObject();
    // Spawn points are picked by child index: chapter 1, level 4 uses the fifth child of the
    // second child of playerPositions. Reordering the children moves the spawn points. With none
    // found, the player is still created, at the origin.
    if (chapter && GamePrefs::CurrentLevel() >= 0)
        spawn = chapter->GetTransform().GetChild(size_t(GamePrefs::CurrentLevel()));
    if (spawn && GamePrefs::CurrentMode() >= 0) {
        position = spawn->Position();
        rotation = spawn->Rotation();
    } else {
        engine::Log::Error("GamePlayManager: CurrentLevelSettings: no spawn point for chapter {} level {}",
                           GamePrefs::CurrentMode(), GamePrefs::CurrentLevel());
    }
    currentPlayer = CreatePlayer(GamePrefs::CurrentPlayerNo(int(playerTemplates.size())), position, rotation);

    // A level with a starting cut-scene keeps the player hidden until GameStart, which also turns
    // the camera on.
    const bool hasCutScene = level->levelStartingCutScene.Get() != nullptr;
    if (currentPlayer)
        currentPlayer->GetGameObject()->SetActive(!hasCutScene);
    if (!hasCutScene)
        EnablePlayerCamera();

    if (continuing) {
        // The scene's fader opens it with its own fade from black: one fade.
        GamePrefs::SetBool("SceneChangerTask", false);
        // A repeated level skips its cut-scene. levelPlayingAgain is left set, because GameStart
        // reads it to pick the event. Neither path here shows the objectives screen.
        const bool again = GameManager::Instance && GameManager::Instance->levelPlayingAgain;
        if (again || !hasCutScene)
            GameStart();
        else
            level->levelStartingCutScene->SetActive(true);
        return;
    }
    if (hasCutScene)
        level->levelStartingCutScene->SetActive(true);
    else if (GamePlayUIManager* ui = UI())
        ui->ShowObjectives();
}

bool GamePlayManager::HasPlayerTemplate(int characterIndex) const {
    return characterIndex >= 0 && size_t(characterIndex) < playerTemplates.size() &&
           playerTemplates[size_t(characterIndex)];
}

// Leaves currentPlayer alone: the caller stores the result and disposes of an earlier player.
PlayerController* GamePlayManager::CreatePlayer(int characterIndex, glm::vec3 position, glm::quat rotation) {
    if (!HasPlayerTemplate(characterIndex)) {
        engine::Log::Error("GamePlayManager: no player template for character {}", characterIndex);
        return nullptr;
    }
    engine::GameObject* made =
        engine::Instantiate(playerTemplates[size_t(characterIndex)].Get(), position, rotation);
    PlayerController* player = made ? made->GetComponentInChildren<PlayerController>(true) : nullptr;
    if (!player) {
        engine::Log::Error("GamePlayManager: player template {} has no PlayerController", characterIndex);
        if (made)
            engine::Destroy(made);
        return nullptr;
    }
    // The camera follows the new character and its movement follows the camera.
    if (playerCamera)
        playerCamera->target = &player->GetGameObject()->GetTransform();
    if (player->tpsController)
        player->tpsController->camera = playerCamera.Get();
    return player;
}

// With no level loaded the flags and the HUD are still set, but the level's events are not raised.
void GamePlayManager::GameStart() {
    SetGameToPlay(0);
    LevelBasedParams* level = currentLevel.Get();
    if (level && level->levelStartingCutScene) {
        EnablePlayerCamera();
        if (currentPlayer)
            currentPlayer->GetGameObject()->SetActive(true);
        StartRoutine(CameraSettle());
    }
    InstantiateObjectInHand();
    if (GamePlayUIManager* ui = UI()) {
        ui->EnableHumanControlsScreen(true);
        if (Controls* controls = ui->controls.Get()) {
            controls->EnableCurrentTaskUI(true);
            controls->SetCurrentTask(0.0f);
        }
        ui->EnableRadarArrows(true);
    }
    if (!level)
        return;
    if (level->playArea)
        level->playArea->SetActive(true);
    // A repeat raises onSecondTimeStart and sends no Start event. The flag is cleared before the
    // handlers run, so it counts for one start.
    if (GameManager::Instance && GameManager::Instance->levelPlayingAgain) {
        GameManager::Instance->levelPlayingAgain = false;
        level->onSecondTimeStart.Invoke();
    } else {
        SendProgression(engine::ProgressionStatus::Start);
        level->onLevelStart.Invoke();
    }
}

// Locks the camera for one frame, beginning on the frame after the player appears. playerCamera is
// tested after each wait, since it can be gone by then.
engine::Routine GamePlayManager::CameraSettle() {
    co_await engine::NextFrame{};
    if (playerCamera)
        playerCamera->lockCamera = true;
    co_await engine::NextFrame{};
    if (playerCamera)
        playerCamera->lockCamera = false;
}

void GamePlayManager::GameComplete(float delay) {
    // Once only: a second call would run the progression again.
    if (gameCompleteFlag) {
        engine::Log::Info("GamePlayManager: GameComplete: the level is already complete");
        return;
    }
    SetGameToPlay(3);
    // The order matters: the chapter and level are copied, and the event sent, while the prefs
    // still name the finished level. UnlockNextLevel moves them on, and the Replay button needs
    // the copies to get back.
    _completedMode = GamePrefs::CurrentMode();
    _completedLevel = GamePrefs::CurrentLevel();
    CompletedLevels::Current().MarkCompleted(_completedMode, _completedLevel);
    SendProgression(engine::ProgressionStatus::Complete);
    StartRoutine(CompletionRoutine(delay));
}

// The HUD goes at once and the menu follows after the delay. Progress is unlocked before the menu
// appears, because its Next button simply loads the saved level.
engine::Routine GamePlayManager::CompletionRoutine(float delay) {
    HideHud();
    co_await engine::WaitForSeconds{delay};
    UnlockNextLevel();
    SwitchMenu(GamePrefs::LevelComplete);
}

void GamePlayManager::GameOver() {
    // A completed level has saved its progress; a failure no longer applies.
    if (gameCompleteFlag) {
        engine::Log::Info("GamePlayManager: GameOver: the level is already complete");
        return;
    }
    SetGameToPlay(2);
    SendProgression(engine::ProgressionStatus::Fail);
    StartRoutine(FailureRoutine());
}

engine::Routine GamePlayManager::FailureRoutine() {
    engine::Log::Info("GameOver");
    HideHud();
    co_await engine::NextFrame{};
    SwitchMenu(GamePrefs::LevelFail);
}

void GamePlayManager::HideHud() {
    if (GamePlayUIManager* ui = UI()) {
        ui->CloseMenu(GamePrefs::HUD);
        if (Controls* controls = ui->controls.Get())
            controls->EnableCurrentTaskUI(false);
        ui->EnableRadarArrows(false);
    }
}

// Clears all four flags and sets one, so exactly one holds after a call. All four false is the
// state before the first GameStart. GameComplete guards on gameCompleteFlag, so passing 0, 1 or 2
// after a completion would let the level complete again.
void GamePlayManager::SetGameToPlay(int no) {
    gameStartFlag = gamePauseFlag = gameOverFlag = gameCompleteFlag = false;
    switch (no) {
    case 0:
        gameStartFlag = true;
        break;
    case 1:
        gamePauseFlag = true;
        break;
    case 2:
        gameOverFlag = true;
        break;
    default:
        gameCompleteFlag = true;
        break;
    }
}

bool GamePlayManager::IsGameReadyToPlay() const {
    return gameStartFlag && !gamePauseFlag && !gameOverFlag && !gameCompleteFlag;
}

// Undoes HideHumanPlayer and releases the movement stop. The play flags are not touched, so this
// neither starts nor resumes a level.
void GamePlayManager::EnablePlayer() {
    SwitchMenu(GamePrefs::HUD);
    if (Controls* controls = HudControls())
        controls->EnableCurrentTaskUI(true);
    if (GamePlayUIManager* ui = UI())
        ui->EnableRadarArrows(true);
    if (currentPlayer) {
        currentPlayer->_stopMovement = false;
        currentPlayer->GetGameObject()->SetActive(true);
    }
    EnablePlayerCamera();
}

void GamePlayManager::DisableHumanPlayer(float waitTime) {
    StartRoutine(DisableHumanPlayerRoutine(waitTime));
}

engine::Routine GamePlayManager::DisableHumanPlayerRoutine(float waitTime) {
    co_await engine::WaitForSeconds{waitTime};
    HideHumanPlayer();
}

void GamePlayManager::HideHumanPlayer() {
    if (currentPlayer)
        currentPlayer->GetGameObject()->SetActive(false);
    if (GamePlayUIManager* ui = UI()) {
        ui->CloseMenu(GamePrefs::HUD);
        ui->EnableRadarArrows(false);
    }
    DisablePlayerCamera();
}

void GamePlayManager::EnablePlayerCamera() {
    if (playerCamera)
        playerCamera->GetGameObject()->SetActive(true);
}

void GamePlayManager::DisablePlayerCamera() {
    if (playerCamera)
        playerCamera->GetGameObject()->SetActive(false);
}

// CurrentLevelSettings keeps tempItemName only for a level that goes on. An empty name means
// nothing was carried, and returns quietly.
void GamePlayManager::InstantiateObjectInHand() {
    GameManager* manager = GameManager::Instance.Get();
    if (!manager || manager->tempItemName.empty())
        return;
    engine::GameObject* itemTemplate = manager->GetItemToInstantiate();
    if (!itemTemplate)
        return;
    if (!currentPlayer) {
        engine::Log::Error("GamePlayManager: InstantiateObjectInHand: no player to hold {}",
                           manager->tempItemName);
        return;
    }
    engine::GameObject* item = engine::Instantiate(itemTemplate);
    if (!item)
        return;
    item->SetActive(true);
    // Held again, its name stays mirrored, so it goes on into a further scene.
    currentPlayer->SetObjectInHand(item);
    if (vPickupItem* pickup = item->GetComponent<vPickupItem>())
        pickup->ItemPicking();
    else
        engine::Log::Error("GamePlayManager: InstantiateObjectInHand: {} has no vPickupItem to attach it",
                           item->name);
}

void GamePlayManager::InvokeFadeOut() {
    if (ImageFader* fader = ImageFader::Instance.Get())
        fader->FadeOut();
}

// Works out the next saved level from the one just completed, so it must run once per completion.
// With 10 levels and 4 unlocked, completing index 3 raises the count to 5 and saves level 4.
// Completing index 1 leaves the count at 4 and saves level 2.
void GamePlayManager::UnlockNextLevel() {
    GameManager* manager = GameManager::Instance.Get();
    if (!manager) {
        engine::Log::Error("GamePlayManager: UnlockNextLevel: no GameManager");
        return;
    }
    const int completed = GamePrefs::CurrentLevel();
    int unlocked = manager->GetTotalUnlockedLevels();
    const int total = manager->GetTotalLevels();
    if (unlocked < total) {
        if (completed == unlocked - 1)
            ++unlocked;
        GamePrefs::SetCurrentLevel(completed + 1);
    } else if (unlocked == total) {
        // With all 10 unlocked, index 9 wraps to 0 and index 6 goes to 7.
        GamePrefs::SetCurrentLevel(completed == total - 1 ? 0 : completed + 1);
    }
    manager->SetTotalUnlockedLevels(unlocked);
    // The chapter changes only after its last level. A chapter above 0 returns to 0; chapter 0
    // moves to 1 if that is already unlocked, else it stays. A count raised just above cannot get
    // here: going from 9 to 10 means index 8 was completed, not 9.
    if (completed == total - 1 && unlocked == total) {
        const int mode = GamePrefs::CurrentMode();
        if (mode > 0)
            GamePrefs::SetCurrentMode(0);
        else if (GamePrefs::IsModeUnlocked(mode + 1))
            GamePrefs::SetCurrentMode(mode + 1);
    }
    UnlockMode();
}

// The chapters open in a chain: 1 depends on chapter 0's unlock count, 2 on chapter 1's. The test
// is on levels unlocked, not completed.
void GamePlayManager::UnlockMode() {
    if (!GamePrefs::IsModeUnlocked(1) && GamePrefs::Mode0UnlockLevel() == GamePrefs::LevelsPerChapter)
        GamePrefs::UnlockMode(1);
    if (!GamePrefs::IsModeUnlocked(2) && GamePrefs::Mode1UnlockLevel() == GamePrefs::LevelsPerChapter)
        GamePrefs::UnlockMode(2);
}

// Names the level from the prefs at the time of the call, so it must come before UnlockNextLevel.
void GamePlayManager::SendProgression(engine::ProgressionStatus status) {
    engine::Analytics::Progression(status, ProgressionName());
}

// The quoted names are what reflection knows these members by, and do not follow a renamed C++
// member. currentLevel and currentPlayer are not registered; CurrentLevelSettings fills them.
void GamePlayManager::Reflect(engine::TypeBuilder<GamePlayManager>& t) {
    t.Field("gameStartFlag", &GamePlayManager::gameStartFlag)
        .Field("gamePauseFlag", &GamePlayManager::gamePauseFlag)
        .Field("gameOverFlag", &GamePlayManager::gameOverFlag)
        .Field("gameCompleteFlag", &GamePlayManager::gameCompleteFlag)
        .Field("playerCamera", &GamePlayManager::playerCamera)
        .Field("playerTemplates", &GamePlayManager::playerTemplates)
        .Field("playerPositions", &GamePlayManager::playerPositions)
        .Field("gamePlayStoreInventory", &GamePlayManager::gamePlayStoreInventory)
        .Method("CurrentLevelSettings", &GamePlayManager::CurrentLevelSettings)
        .Method("GameStart", &GamePlayManager::GameStart)
        .Method("GameComplete", &GamePlayManager::GameComplete)
        .Method("GameOver", &GamePlayManager::GameOver)
        .Method("SetGameToPlay", &GamePlayManager::SetGameToPlay)
        .Method("EnablePlayer", &GamePlayManager::EnablePlayer)
        .Method("DisableHumanPlayer", &GamePlayManager::DisableHumanPlayer)
        .Method("EnablePlayerCamera", &GamePlayManager::EnablePlayerCamera)
        .Method("DisablePlayerCamera", &GamePlayManager::DisablePlayerCamera)
        .Method("InstantiateObjectInHand", &GamePlayManager::InstantiateObjectInHand)
        .Method("InvokeFadeOut", &GamePlayManager::InvokeFadeOut)
        .Method("UnlockNextLevel", &GamePlayManager::UnlockNextLevel)
        .Method("UnlockMode", &GamePlayManager::UnlockMode);
}

} // namespace game
