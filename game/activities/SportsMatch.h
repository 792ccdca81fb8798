#pragma once

#include "engine/animation/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/serialize/Asset.h"
#include "engine/serialize/Reflect.h"
#include "game/activities/BallType.h"

#include <glm/vec3.hpp>
#include <string>
#include <vector>

namespace engine {
class Button;
class VirtualCamera;
class Text;
} // namespace engine

namespace game {

class BallScript;
class SpawnObject;

// A throwing match: soccer penalties against a goalkeeper or basketball shots
// at a hoop. The player times each throw against the swinging marker; goals
// and misses are counted, the crowds react, and after the last throw the
// result popup offers the winning or the losing cut-scene.
class SportsMatch : public engine::Behaviour {
public:
    static constexpr const char* Clap = "Clap";
    static constexpr const char* Sad = "Lose";
    static constexpr const char* BlockRight = "BlockRight";
    static constexpr const char* BlockLeft = "BlockLeft";
    static constexpr const char* ThrowState = "Throw";
    static constexpr int Throws = 5;
    static constexpr int PointsPerGoal = 10;
    static constexpr int ScoreToBeat = 30; // more than this wins

    engine::Ref<SpawnObject> playerParent;
    BallType matchType = BallType::SoccerBall;
    engine::Prefab ballTemplate;
    engine::Ref<engine::Animator> directionObjectAnimator;
    engine::Ref<engine::GameObject> ballStartPos;
    engine::Ref<engine::GameObject> resetTrigger;
    engine::Ref<engine::Animator> goalKeeper;
    std::vector<std::string> winNotifications;
    std::vector<engine::Ref<engine::Animator>> happyCrowd;
    std::vector<engine::Ref<engine::Animator>> sadCrowd;
    engine::Ref<engine::GameObject> canvas;
    engine::Ref<engine::Button> throwBtn;
    engine::Ref<engine::Text> statusText;
    engine::Ref<engine::Text> scoreText;
    engine::Ref<engine::Text> remainingThrowsText;
    engine::Ref<engine::GameObject> completePopup;
    engine::Ref<engine::Text> winStatusText;
    engine::Ref<engine::Text> totalScoreText;
    engine::Ref<engine::GameObject> winningCutScene;
    engine::Ref<engine::GameObject> losingCutScene;
    // [0] the player's view, [1] the ball's view; the higher priority is live.
    std::vector<engine::Ref<engine::VirtualCamera>> virtualCameras;

    void Start() override;

    void ShootBall();
    void SetPlayerAnimator(engine::Animator* animator) { _playerAnimator = animator; }
    void CheckScore();
    void ResetSoccerPenalty();
    void ResetGoalKeeper();
    void OnGoal();
    void StartMatchEndCutScene();

    int Score() const { return _scoreCounter; }
    int RemainingThrows() const { return _remainingThrowsCounter; }
    bool IsWinner() const { return _isWinner; }
    BallScript* Ball() const;

    // The match of the active scene, or null.
    static SportsMatch* FindInScene();

    static void Reflect(engine::TypeBuilder<SportsMatch>& t);

private:
    void Init();
    void ResetBall();
    void PlayThrowAnimation();
    void SetBall();
    void SetCameraLook();
    void Celebrate();
    void PlayCrownAnimation();
    void SetRemainingThrows();
    void AddScore();
    void ShowWinNotification();
    void IfNotGoal();
    void MatchEnds();
    void SetStatus(const std::string& text);
    void CreateBall();
    void SetCameraPriorities(int player, int ball);

    engine::Ref<BallScript> _ball;
    engine::Ref<engine::GameObject> _ballInHand;
    engine::Ref<engine::GameObject> _directionObject;
    engine::Ref<engine::Animator> _playerAnimator;
    glm::vec3 _goalKeeperStartPos{0.0f};
    glm::vec3 _goalKeeperStartDir{0.0f};
    int _remainingThrowsCounter = Throws;
    int _scoreCounter = 0;
    bool _onGoal = false;
    bool _onNotGoal = false;
    bool _isWinner = false;
};

} // namespace game
