#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/serialize/Asset.h"
#include "engine/services/AnalyticsEvent.h"
#include "engine/thirdperson/ThirdPersonCamera.h"
#include "game/economy/GamePlayStoreInventory.h"

#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

namespace engine {
template <class T>
class TypeBuilder;
}

namespace game {

class LevelBasedParams;
class PlayerController;

// Runs one level in a gameplay scene: loads the level object for the chosen
// chapter, scene and level, creates the player at its spawn point, owns the
// play flags, the start, completion and failure sequences, and the rules by
// which finishing a level unlocks the next.
class GamePlayManager : public engine::Behaviour {
public:
    static inline engine::Ref<GamePlayManager> Instance;

    bool gameStartFlag = false;
    bool gamePauseFlag = false;
    bool gameOverFlag = false;
    bool gameCompleteFlag = false;
    engine::Ref<LevelBasedParams> currentLevel;
    engine::Ref<PlayerController> currentPlayer;
    // Follows the player; shown and hidden as a whole.
    engine::Ref<engine::ThirdPersonCamera> playerCamera;
    std::vector<engine::Prefab> playerTemplates; // by "currentPlayerNo"
    // Child per chapter index, each with one spawn point per level index.
    engine::Ref<engine::GameObject> playerPositions;
    // The in-level store's catalogue.
    engine::AssetRef<GamePlayStoreInventory> gamePlayStoreInventory;

    void Awake() override;
    void Start() override;

    void CurrentLevelSettings();
    void GameStart();
    void GameComplete(float delay);
    void GameOver();
    // 0 started, 1 paused, 2 over, anything else complete.
    void SetGameToPlay(int no);
    bool IsGameReadyToPlay() const;
    void EnablePlayer();
    void DisableHumanPlayer(float waitTime);
    void EnablePlayerCamera();
    void DisablePlayerCamera();
    void InstantiateObjectInHand();
    void InvokeFadeOut();
    void UnlockNextLevel();
    void UnlockMode();

    // "Levels/<chapter name>/<scene>/Level<level>" for the saved chapter and level.
    static std::string LevelResourcePath(const std::string& sceneName);
    // "<chapter name> Level <level + 1>" for the saved chapter and level.
    static std::string ProgressionName();
    // The chapter and level that GameComplete finished; -1 before any.
    int CompletedMode() const { return _completedMode; }
    int CompletedLevel() const { return _completedLevel; }
    bool HasPlayerTemplate(int characterIndex) const;
    // Creates a player from the template of characterIndex at a pose; null
    // (logged) when there is no such template.
    PlayerController* CreatePlayer(int characterIndex, glm::vec3 position, glm::quat rotation);
    // Hides the player, the HUD, the radar arrows and the camera.
    void HideHumanPlayer();

    static void Reflect(engine::TypeBuilder<GamePlayManager>& t);

private:
    engine::Routine CameraSettle();
    engine::Routine CompletionRoutine(float delay);
    engine::Routine FailureRoutine();
    engine::Routine DisableHumanPlayerRoutine(float waitTime);
    void HideHud();
    void StartGameStartingCutScene();
    void SendProgression(engine::ProgressionStatus status);

    int _completedMode = -1;
    int _completedLevel = -1;
};

} // namespace game
