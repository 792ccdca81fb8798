#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/BoundEvent.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

#include <string>
#include <vector>

namespace engine {
template <class T>
class TypeBuilder;
}

namespace game {

class GamePlayManager;
class PlayerController;

// The script of a level object: its tasks, optional starting cut-scene, play
// area and start events, and the small operations its objects call through
// editor-bound events.
class LevelBasedParams : public engine::Behaviour {
public:
    engine::Ref<GamePlayManager> _gamePlayManager;
    engine::Ref<engine::GameObject> levelStartingCutScene;
    engine::Ref<engine::GameObject> playArea;
    std::vector<std::string> tasks;
    bool isCustomTask = false;
    engine::BoundEvent onLevelStart;
    engine::BoundEvent onSecondTimeStart;
    std::string _nextSceneName;
    engine::Ref<engine::GameObject> _cutScene;

    void EnableObject(engine::GameObject* object);
    void DisableObject(engine::GameObject* object);
    void EnableObjectAfterTwoSeconds(engine::GameObject* object);
    void DisableObjectAfterTwoSeconds(engine::GameObject* object);
    void DisableHumanPlayer(float waitTime);
    void EnablePlayer();
    void EnablePlayerCamera();
    void DisablePlayerCamera();
    void StopMovement(bool value);
    void ShowLevelObjectives();
    void EndLevelStartingCutScene();
    void StartCutScene(engine::GameObject* cutScene);
    void EnableCutScene();
    void StartCutSceneWithoutDelay(engine::GameObject* cutScene);
    void LevelComplete(float delay);
    // The level's own way to fail (a dropped tray, a missed bell): the failure screen.
    void LevelFail();
    // A reward of the level's story (a thank-you, a finder's reward): the coin
    // bar's floating reward, credited on the way; credited at once, without
    // the effect, while the bar is hidden.
    void CurrencyReward();
    void SetNextTask(float delay);
    void SetNextTaskNo(int taskNo);
    void SetCustomTaskFlag(bool flag);
    void HideAllMenus();
    void ShowTutorial(engine::GameObject* tutorial);
    void SetLevelPlayAgainFlag(bool flag);
    void OpenScene(std::string sceneName);
    void SwitchScene();
    void ChangePlayer(int characterIndex);
    void TakeSelfie();
    void InstantiateItem(std::string itemName);
    void PickableItemCurveMovement(engine::GameObject* target);
    void SetPlayGround(std::string groundType);
    void SetPositionToAnimate(engine::GameObject* reference);
    void SetObjectInHand(engine::GameObject* object);
    void DisableObjectInHand(float delay);
    void AnimateViaIk(bool flag);
    void CompleteAnimationViaIk(float delay);
    void SetRightHandIk(engine::GameObject* target);
    void SetIkPointNull(int ikPointNo);
    void SetGamePlayManager();

    static void Reflect(engine::TypeBuilder<LevelBasedParams>& t);

private:
    engine::Routine SetActiveAfter(engine::Ref<engine::GameObject> object, float seconds, bool active);
    engine::Routine HidePlayerAfter(float waitTime);
    engine::Routine EnableCutSceneAfter(float seconds);
    engine::Routine SwitchSceneAfter(float seconds);
    PlayerController* Player() const;
    GamePlayManager* Manager();
};

} // namespace game
