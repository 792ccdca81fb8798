/*
 * Carries out the actions that a level's bound events ask for, mostly by passing them on to the
 * gameplay manager, the current player, the scene's screens or the shared singletons. Manager()
 * and Player() find the first two, and a call whose target is missing does nothing or logs an
 * error. Delayed actions run as routines that wait and then act. Cut-scene and scene changes leave
 * their target in a member first, because the step after the wait takes no argument. Reflect
 * registers the operations by name so that events can reach them.
 */
#include "game/core/LevelBasedParams.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/serialize/Reflect.h"
#include "game/core/Controls.h"
#include "game/core/GameManager.h"
#include "game/core/GamePlayManager.h"
#include "game/core/GamePlayUIManager.h"
#include "game/core/GamePrefs.h"
#include "game/economy/CurrencyCounter.h"
#include "game/effects/ImageFader.h"
#include "game/frontend/SharedUI.h"
#include "game/player/PlayGround.h"
#include "game/player/PlayerController.h"
#include "game/player/vPickupItem.h"

namespace game {

// Looks the manager up on first use and keeps it in _gamePlayManager; an empty reference is looked
// up again on the next call. May return null, so callers test the result.
GamePlayManager* LevelBasedParams::Manager() {
    if (!_gamePlayManager)
        _gamePlayManager = GamePlayManager::Instance;
    return _gamePlayManager.Get();
}

// Being const, this cannot fill the cache as Manager() does, so it falls back to the instance for
// this one call. The player is read afresh from the manager each time, which keeps it right after
// ChangePlayer replaces it.
PlayerController* LevelBasedParams::Player() const {
    GamePlayManager* manager = _gamePlayManager ? _gamePlayManager.Get() : GamePlayManager::Instance.Get();
    return manager ? manager->currentPlayer.Get() : nullptr;
}

namespace {

GamePlayUIManager* UI() {
    return GamePlayUIManager::Current();
}

} // namespace

// Shared by the four enable and disable operations. The object is taken as a Ref by value, so the
// routine holds its own reference across the wait instead of a raw pointer.
engine::Routine LevelBasedParams::SetActiveAfter(engine::Ref<engine::GameObject> object, float seconds,
                                                 bool active) {
    co_await engine::WaitForSeconds{seconds};
    // Tested after the wait, because the object may have been null from the start or destroyed in
    // the meantime.
    if (object)
        object->SetActive(active);
}

void LevelBasedParams::EnableObject(engine::GameObject* object) {
    StartRoutine(SetActiveAfter(object, 1.0f, true));
}

void LevelBasedParams::DisableObject(engine::GameObject* object) {
    StartRoutine(SetActiveAfter(object, 1.0f, false));
}

void LevelBasedParams::EnableObjectAfterTwoSeconds(engine::GameObject* object) {
    StartRoutine(SetActiveAfter(object, 2.0f, true));
}

void LevelBasedParams::DisableObjectAfterTwoSeconds(engine::GameObject* object) {
    StartRoutine(SetActiveAfter(object, 2.0f, false));
}

// The manager is looked up after the wait, so one that appears during the delay is still found.
engine::Routine LevelBasedParams::HidePlayerAfter(float waitTime) {
    co_await engine::WaitForSeconds{waitTime};
    if (GamePlayManager* manager = Manager())
        manager->HideHumanPlayer();
}

void LevelBasedParams::DisableHumanPlayer(float waitTime) {
    StartRoutine(HidePlayerAfter(waitTime));
}

void LevelBasedParams::EnablePlayer() {
    if (GamePlayManager* manager = Manager())
        manager->EnablePlayer();
}

void LevelBasedParams::EnablePlayerCamera() {
    if (GamePlayManager* manager = Manager())
        manager->EnablePlayerCamera();
}

void LevelBasedParams::DisablePlayerCamera() {
    if (GamePlayManager* manager = Manager())
        manager->DisablePlayerCamera();
}

void LevelBasedParams::StopMovement(bool value) {
    if (PlayerController* player = Player())
        player->_stopMovement = value;
}

void LevelBasedParams::ShowLevelObjectives() {
    if (GamePlayUIManager* ui = UI())
        ui->ShowObjectives();
}

// The opening cut-scene is optional, but the camera and the objectives follow either way, so a
// level without one can end its intro through the same call.
void LevelBasedParams::EndLevelStartingCutScene() {
    if (levelStartingCutScene)
        levelStartingCutScene->SetActive(false);
    EnablePlayerCamera();
    ShowLevelObjectives();
}

void LevelBasedParams::StartCutScene(engine::GameObject* cutScene) {
    // Stored because EnableCutScene takes no argument. A second call before the wait ends replaces
    // it, and the later cut-scene is the one shown.
    _cutScene = cutScene;
    // The fader gets the same 1 second as the wait below, so change the two together. Without a
    // fader the cut-scene still starts after that second.
    if (ImageFader* fader = ImageFader::Instance.Get())
        fader->FadeInOut(1.0f);
    StartRoutine(EnableCutSceneAfter(1.0f));
}

engine::Routine LevelBasedParams::EnableCutSceneAfter(float seconds) {
    co_await engine::WaitForSeconds{seconds};
    EnableCutScene();
}

// Swaps play for the cut-scene last given to StartCutScene. It can also be called from an event
// directly, which skips the fade and the wait.
void LevelBasedParams::EnableCutScene() {
    // Even a wait of 0 goes through the HidePlayerAfter routine rather than hiding the player by a
    // direct call.
    DisableHumanPlayer(0.0f);
    if (playArea)
        playArea->SetActive(false);
    if (_cutScene)
        _cutScene->SetActive(true);
}

// Works on its argument alone: _cutScene is neither read nor changed, and there is no fade.
void LevelBasedParams::StartCutSceneWithoutDelay(engine::GameObject* cutScene) {
    DisableHumanPlayer(0.0f);
    if (playArea)
        playArea->SetActive(false);
    if (cutScene)
        cutScene->SetActive(true);
}

// The delay is handed on to GameComplete; nothing waits here.
void LevelBasedParams::LevelComplete(float delay) {
    if (GamePlayManager* manager = Manager())
        manager->GameComplete(delay);
}

void LevelBasedParams::LevelFail() {
    if (GamePlayManager* manager = Manager())
        manager->GameOver();
}

// The coins are credited by one of two paths, the bar's effect or a direct update, never both, so
// a reward is not counted twice. With no counter at all it is lost and logged.
void LevelBasedParams::CurrencyReward() {
    CurrencyCounter* counter = CurrencyCounter::Instance.Get();
    if (!counter) {
        engine::Log::Error("LevelBasedParams: CurrencyReward: no coin bar to credit the reward");
        return;
    }
    // A hidden bar would never run the effect that credits the coins.
    if (counter->GetGameObject()->ActiveInHierarchy())
        counter->CurrencyReward();
    else
        counter->UpdateCurrency(CurrencyCounter::RewardCoins);
}

// The tasks are kept by the Controls of the current screens. If either the screens or their
// Controls are missing, the call does nothing and logs nothing.
void LevelBasedParams::SetNextTask(float delay) {
    if (GamePlayUIManager* ui = UI())
        if (Controls* controls = ui->controls.Get())
            controls->SetCurrentTask(delay);
}

void LevelBasedParams::SetNextTaskNo(int taskNo) {
    if (GamePlayUIManager* ui = UI())
        if (Controls* controls = ui->controls.Get())
            controls->SetCurrentTaskNo(taskNo);
}

void LevelBasedParams::SetCustomTaskFlag(bool flag) {
    isCustomTask = flag;
}

// The shared hub goes first; this scene's own panels are hidden directly when there is no hub.
void LevelBasedParams::HideAllMenus() {
    if (SharedUI* shared = SharedUI::Instance.Get())
        shared->HideAll();
    else if (GamePlayUIManager* ui = UI())
        ui->HideAll();
}

void LevelBasedParams::ShowTutorial(engine::GameObject* tutorial) {
    // An absent flag reads false, so the tutorial appears until something else saves the flag as
    // true; showing it here does not set it.
    const bool done = GamePrefs::GetBool(GamePrefs::Tutorial);
    engine::Log::Info("ShowTutorial: {}", done ? "True" : "False");
    if (!done && tutorial)
        tutorial->SetActive(true);
}

void LevelBasedParams::SetLevelPlayAgainFlag(bool flag) {
    if (GameManager* manager = GameManager::Instance.Get())
        manager->levelPlayingAgain = flag;
}

void LevelBasedParams::OpenScene(std::string sceneName) {
    // Saved before the scene changes, so the flag can be read from the store after this level
    // object is gone.
    GamePrefs::SetBool("SceneChangerTask", true);
    _nextSceneName = std::move(sceneName);
    // The fade is optional; the 2 second wait below runs with or without it.
    if (ImageFader* fader = ImageFader::Instance.Get())
        fader->FadeIn();
    StartRoutine(SwitchSceneAfter(2.0f));
}

engine::Routine LevelBasedParams::SwitchSceneAfter(float seconds) {
    co_await engine::WaitForSeconds{seconds};
    SwitchScene();
}

// Loads the name last stored by OpenScene, so a direct call needs OpenScene to have run before it.
void LevelBasedParams::SwitchScene() {
    engine::SceneManager::LoadScene(_nextSceneName);
}

// Replaces the current player with another character on the same spot. The new one is created
// before the old one is destroyed, so a failed creation leaves the level with a player.
void LevelBasedParams::ChangePlayer(int characterIndex) {
    GamePlayManager* manager = Manager();
    // Saved only for a character that exists, so the next level has a player.
    if (!manager || !manager->HasPlayerTemplate(characterIndex)) {
        engine::Log::Error("LevelBasedParams: ChangePlayer: no player template for character {}",
                           characterIndex);
        return;
    }
    GamePrefs::SetCurrentPlayerNo(characterIndex);
    PlayerController* old = manager->currentPlayer.Get();
    // Used when there is no old player to copy from: the world origin and the identity rotation,
    // whose first quaternion component is w.
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    if (old) {
        position = old->GetGameObject()->GetTransform().Position();
        rotation = old->GetGameObject()->GetTransform().Rotation();
    }
    PlayerController* made = manager->CreatePlayer(characterIndex, position, rotation);
    if (!made)
        return; // logged; the level keeps the player it has
    if (old)
        engine::Destroy(old->GetGameObject());
    // Set last, once the swap has succeeded; from here on Player() returns the new character.
    manager->currentPlayer = made;
}

void LevelBasedParams::TakeSelfie() {
    GamePlayManager* manager = Manager();
    if (manager && manager->playerCamera)
        manager->playerCamera->SetState("Selfie"); // the orbit, and so the move direction, is kept
    else
        engine::Log::Error("LevelBasedParams: TakeSelfie: no player camera");
}

void LevelBasedParams::InstantiateItem(std::string itemName) {
    // InstantiateObjectInHand takes no argument, so the item name is put in GameManager before it
    // is called.
    if (GameManager* manager = GameManager::Instance.Get())
        manager->tempItemName = std::move(itemName);
    if (GamePlayManager* manager = Manager())
        manager->InstantiateObjectInHand();
}

// Needs an object in the player's hand that carries a vPickupItem. Having no player counts as an
// empty hand, and each failure is logged with its own message.
void LevelBasedParams::PickableItemCurveMovement(engine::GameObject* target) {
    PlayerController* player = Player();
    engine::GameObject* held = player ? player->GetObjectInHand() : nullptr;
    if (!held) {
        engine::Log::Error("LevelBasedParams: PickableItemCurveMovement: nothing in the hand");
        return;
    }
    if (vPickupItem* pickup = held->GetComponent<vPickupItem>())
        pickup->CurveMovementToTarget(target);
    else
        engine::Log::Error("LevelBasedParams: PickableItemCurveMovement: {} has no vPickupItem", held->name);
}

void LevelBasedParams::SetPlayGround(std::string groundType) {
    for (engine::GameObject* root : engine::SceneManager::GetActiveScene().RootObjects())
        if (PlayGround* ground = root->GetComponentInChildren<PlayGround>(true)) {
            // Moving the string inside the loop is sound because the return follows at once: the
            // first PlayGround found takes it, and later roots are not searched.
            ground->SetGround(std::move(groundType));
            return;
        }
    engine::Log::Error("LevelBasedParams: SetPlayGround: no PlayGround in the scene");
}

// This and the hand and IK operations below pass straight to the current player and do nothing,
// without a log entry, when there is none.
void LevelBasedParams::SetPositionToAnimate(engine::GameObject* reference) {
    if (PlayerController* player = Player())
        player->SetPositionToAnimate(reference);
}

void LevelBasedParams::SetObjectInHand(engine::GameObject* object) {
    if (PlayerController* player = Player())
        player->SetObjectInHand(object);
}

void LevelBasedParams::DisableObjectInHand(float delay) {
    if (PlayerController* player = Player())
        player->DisableObjectInHand(delay);
}

void LevelBasedParams::AnimateViaIk(bool flag) {
    if (PlayerController* player = Player())
        player->AnimateViaIK(flag);
}

void LevelBasedParams::CompleteAnimationViaIk(float delay) {
    if (PlayerController* player = Player())
        player->CompleteAnimationViaIK(delay);
}

void LevelBasedParams::SetRightHandIk(engine::GameObject* target) {
    if (PlayerController* player = Player())
        player->SetRightHandObject(target);
}

void LevelBasedParams::SetIkPointNull(int ikPointNo) {
    if (PlayerController* player = Player())
        player->SetObjectNull(ikPointNo);
}

// Overwrites the kept manager even when one is set, unlike Manager(), which looks up an instance
// just when the reference is empty.
void LevelBasedParams::SetGamePlayManager() {
    _gamePlayManager = GamePlayManager::Instance;
}

// Bound events refer to operations by these strings, so renaming one breaks the levels that use
// it. _gamePlayManager, _nextSceneName and _cutScene are left out because they are filled while
// the level runs.
void LevelBasedParams::Reflect(engine::TypeBuilder<LevelBasedParams>& t) {
    t.Field("levelStartingCutScene", &LevelBasedParams::levelStartingCutScene)
        .Field("playArea", &LevelBasedParams::playArea)
        .Field("tasks", &LevelBasedParams::tasks)
        .Field("isCustomTask", &LevelBasedParams::isCustomTask)
        .Field("onLevelStart", &LevelBasedParams::onLevelStart)
        .Field("onSecondTimeStart", &LevelBasedParams::onSecondTimeStart)
        .Method("EnableObject", &LevelBasedParams::EnableObject)
        .Method("DisableObject", &LevelBasedParams::DisableObject)
        .Method("EnableObjectAfterTwoSeconds", &LevelBasedParams::EnableObjectAfterTwoSeconds)
        .Method("DisableObjectAfterTwoSeconds", &LevelBasedParams::DisableObjectAfterTwoSeconds)
        .Method("DisableHumanPlayer", &LevelBasedParams::DisableHumanPlayer)
        .Method("EnablePlayer", &LevelBasedParams::EnablePlayer)
        .Method("EnablePlayerCamera", &LevelBasedParams::EnablePlayerCamera)
        .Method("DisablePlayerCamera", &LevelBasedParams::DisablePlayerCamera)
        .Method("StopMovement", &LevelBasedParams::StopMovement)
        .Method("ShowLevelObjectives", &LevelBasedParams::ShowLevelObjectives)
        .Method("EndLevelStartingCutScene", &LevelBasedParams::EndLevelStartingCutScene)
        .Method("StartCutScene", &LevelBasedParams::StartCutScene)
        .Method("EnableCutScene", &LevelBasedParams::EnableCutScene)
        .Method("StartCutSceneWithoutDelay", &LevelBasedParams::StartCutSceneWithoutDelay)
        .Method("LevelComplete", &LevelBasedParams::LevelComplete)
        .Method("LevelFail", &LevelBasedParams::LevelFail)
        .Method("CurrencyReward", &LevelBasedParams::CurrencyReward)
        .Method("SetNextTask", &LevelBasedParams::SetNextTask)
        .Method("SetNextTaskNo", &LevelBasedParams::SetNextTaskNo)
        .Method("SetCustomTaskFlag", &LevelBasedParams::SetCustomTaskFlag)
        .Method("HideAllMenus", &LevelBasedParams::HideAllMenus)
        .Method("ShowTutorial", &LevelBasedParams::ShowTutorial)
        .Method("SetLevelPlayAgainFlag", &LevelBasedParams::SetLevelPlayAgainFlag)
        .Method("OpenScene", &LevelBasedParams::OpenScene)
        .Method("SwitchScene", &LevelBasedParams::SwitchScene)
        .Method("ChangePlayer", &LevelBasedParams::ChangePlayer)
        .Method("TakeSelfie", &LevelBasedParams::TakeSelfie)
        .Method("InstantiateItem", &LevelBasedParams::InstantiateItem)
        .Method("PickableItemCurveMovement", &LevelBasedParams::PickableItemCurveMovement)
        .Method("SetPlayGround", &LevelBasedParams::SetPlayGround)
        .Method("SetPositionToAnimate", &LevelBasedParams::SetPositionToAnimate)
        .Method("SetObjectInHand", &LevelBasedParams::SetObjectInHand)
        .Method("DisableObjectInHand", &LevelBasedParams::DisableObjectInHand)
        .Method("AnimateViaIk", &LevelBasedParams::AnimateViaIk)
        .Method("CompleteAnimationViaIk", &LevelBasedParams::CompleteAnimationViaIk)
        .Method("SetRightHandIk", &LevelBasedParams::SetRightHandIk)
        .Method("SetIkPointNull", &LevelBasedParams::SetIkPointNull)
        .Method("SetGamePlayManager", &LevelBasedParams::SetGamePlayManager);
}

} // namespace game
