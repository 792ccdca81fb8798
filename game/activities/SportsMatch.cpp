/*
 * Runs a match as a chain of delayed calls around one throw. ShootBall locks the button and starts
 * the animation, SetBall releases the ball a moment later, and then either OnGoal scores it or
 * CheckScore finds no goal and counts a miss. The flags _onGoal and _onNotGoal keep a throw from
 * being counted twice. CheckScore also leads to SetCameraLook, which gives back the player's view
 * and the button. The last counted throw runs MatchEnds, whose verdict StartMatchEndCutScene uses
 * later.
 */
#include "game/activities/SportsMatch.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/VirtualCamera.h"
#include "engine/serialize/Instantiate.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/activities/BallScript.h"
#include "game/core/GamePlayManager.h"
#include "game/core/LevelBasedParams.h"
#include "game/frontend/SoundController.h"
#include "game/player/SpawnObject.h"

namespace game {

namespace {

// An unassigned label is skipped, so a match can do without some of its texts.
void SetText(const engine::Ref<engine::Text>& text, const std::string& value) {
    if (text)
        text->text = value;
}

} // namespace

SportsMatch* SportsMatch::FindInScene() {
    // The active scene is asked for only when there is a current world; without one the answer is
    // null.
    if (!engine::World::HasCurrent())
        return nullptr;
    for (engine::GameObject* root : engine::SceneManager::GetActiveScene().RootObjects())
        if (auto* match = root->GetComponentInChildren<SportsMatch>(true))
            return match;
    return nullptr;
}

BallScript* SportsMatch::Ball() const {
    return _ball.Get();
}

void SportsMatch::Start() {
    Init();
}

void SportsMatch::Init() {
    if (canvas)
        canvas->SetActive(true);
    // The marker is the animator's first child; SetBall reads its orientation for the aim.
    if (directionObjectAnimator)
        if (engine::Transform* marker = directionObjectAnimator->GetTransform().GetChild(0))
            _directionObject = marker->GetGameObject();
    SetStatus("Start");
    SetText(scoreText, std::to_string(_scoreCounter));
    SetText(remainingThrowsText, std::to_string(_remainingThrowsCounter));
    // The rest is for soccer, where the ball lies ready from the start. A basketball match gets
    // its ball at the first throw, in SetBall.
    if (matchType != BallType::SoccerBall)
        return;
    CreateBall();
    if (BallScript* ball = _ball.Get())
        ball->ApplyMeshProperties(BallType::SoccerBall);
    if (goalKeeper) {
        // The pose before the first dive is the one ResetGoalKeeper restores.
        const engine::Transform& t = goalKeeper->GetGameObject()->GetTransform();
        _goalKeeperStartPos = t.Position();
        _goalKeeperStartDir = t.EulerAngles();
    }
}

void SportsMatch::CreateBall() {
    if (!ballTemplate || !ballStartPos) {
        engine::Log::Error("SportsMatch: '{}' has no ball template or start position", GetName());
        return;
    }
    const engine::Transform& start = ballStartPos->GetTransform();
    // The ball belongs to the match: it goes when the match is hidden.
    engine::GameObject* ball = engine::Instantiate(ballTemplate.Get(), GetGameObject());
    if (ball) {
        ball->GetTransform().SetPosition(start.Position());
        ball->GetTransform().SetRotation(start.Rotation());
    }
    // A ball without the script leaves _ball empty, and SetBall then makes no throw.
    _ball = ball ? ball->GetComponent<BallScript>() : nullptr;
    if (!_ball) {
        engine::Log::Error("SportsMatch: on '{}', the ball template has no BallScript", GetName());
        return;
    }
    // The ball's view follows the ball it is given.
    if (virtualCameras.size() > 1 && virtualCameras[1])
        virtualCameras[1]->SetTarget(ball);
}

void SportsMatch::ShootBall() {
    // Clearing both flags opens the new throw for counting. The button stays locked until
    // SetCameraLook, so the player cannot start another throw over this one.
    _onGoal = false;
    _onNotGoal = false;
    if (throwBtn)
        throwBtn->SetInteractable(false);
    if (resetTrigger)
        resetTrigger->SetActive(true);
    PlayThrowAnimation();
    float delay = 0.6f;
    if (matchType == BallType::SoccerBall) {
        // The keeper guesses; the aim is not known yet.
        if (goalKeeper)
            goalKeeper->SetTrigger(engine::World::Random().Range(0, 1) == 0 ? BlockRight : BlockLeft);
        delay = 0.4f;
    }
    // The ball leaves 0.4 s after the press in soccer and 0.6 s after it otherwise, while the
    // animation plays. SetBall reads the aim at that moment, not at the press.
    Invoke(&SportsMatch::SetBall, delay);
}

void SportsMatch::PlayThrowAnimation() {
    // An animator handed over through SetPlayerAnimator is kept; playerParent is asked only while
    // there is none.
    if (!_playerAnimator && playerParent)
        _playerAnimator = playerParent->GetAnimator();
    if (_playerAnimator)
        _playerAnimator->Play(ThrowState);
}

void SportsMatch::SetBall() {
    if (matchType == BallType::BasketBall) {
        // The first shot takes note of the item in the player's hand and creates the ball; later
        // shots move that same ball back to the start. The held item is hidden as the ball flies,
        // and CheckScore shows it again.
        if (_ball) {
            ResetBall();
        } else {
            if (playerParent)
                _ballInHand = playerParent->GetItem();
            CreateBall();
        }
        if (_ballInHand)
            _ballInHand->SetActive(false);
    }
    BallScript* ball = _ball.Get();
    if (!ball)
        return;
    // The x part of the marker's right vector, doubled, is the aim: 0.5 gives 1.0 and -0.5 gives
    // -1.0.
    if (_directionObject)
        ball->SetDirection(2.0f * _directionObject->GetTransform().Right().x);
    SetCameraPriorities(10, 20);
    ball->Throw();
}

void SportsMatch::SetCameraPriorities(int player, int ball) {
    // The size is checked before each index, so a match with one camera or none still works.
    if (virtualCameras.size() > 0 && virtualCameras[0])
        virtualCameras[0]->SetPriority(player);
    if (virtualCameras.size() > 1 && virtualCameras[1])
        virtualCameras[1]->SetPriority(ball);
}

void SportsMatch::OnGoal() {
    // A ball that bounces out of the goal and back in, or one already
    // counted as a miss, scores no more for this throw.
    if (_onGoal || _onNotGoal)
        return;
    _onGoal = true;
    // The score has to rise before the throw is taken off, because the last throw ends the match
    // inside SetRemainingThrows and MatchEnds reads the score there. A last goal at 30 points
    // makes 40 and wins.
    AddScore();
    SetRemainingThrows();
    if (SoundController* sound = SoundController::Instance.Get())
        sound->PlayApplauseSound();
    ShowWinNotification();
    Invoke(&SportsMatch::Celebrate, 0.5f);
    // After a soccer goal, CheckScore runs at 0.5 s, finds _onGoal set and counts no miss. The
    // ball and keeper go back at 1 s, about when SetCameraLook frees the button.
    if (matchType == BallType::SoccerBall) {
        Invoke(&SportsMatch::CheckScore, 0.5f);
        Invoke(&SportsMatch::ResetGoalKeeper, 1.0f);
    }
}

void SportsMatch::ResetSoccerPenalty() {
    // The penalty has these two seconds to become a goal; after that CheckScore counts it as a
    // miss.
    Invoke(&SportsMatch::ResetGoalKeeper, 2.0f);
    Invoke(&SportsMatch::CheckScore, 2.0f);
}

void SportsMatch::ResetGoalKeeper() {
    // The ball goes back along with the keeper, so the next penalty starts with both in place.
    ResetBall();
    if (goalKeeper) {
        engine::Transform& t = goalKeeper->GetGameObject()->GetTransform();
        t.SetPosition(_goalKeeperStartPos);
        t.SetEulerAngles(_goalKeeperStartDir);
    }
}

void SportsMatch::ResetBall() {
    if (BallScript* ball = _ball.Get(); ball && ballStartPos)
        ball->Reset(ballStartPos->GetTransform().Position());
}

void SportsMatch::CheckScore() {
    if (matchType == BallType::BasketBall && _ballInHand)
        _ballInHand->SetActive(true);
    // Goals and misses both pass through here. The camera and button wait another half second,
    // while IfNotGoal acts at once and leaves a throw that is already counted alone.
    Invoke(&SportsMatch::SetCameraLook, 0.5f);
    IfNotGoal();
}

void SportsMatch::SetCameraLook() {
    if (throwBtn)
        throwBtn->SetInteractable(true);
    SetCameraPriorities(20, 10);
}

void SportsMatch::IfNotGoal() {
    if (_onGoal || _onNotGoal)
        return;
    _onNotGoal = true;
    SetStatus("You Missed");
    SetRemainingThrows();
}

void SportsMatch::SetRemainingThrows() {
    // At zero the counter stays put, so MatchEnds runs only on the step from 1 to 0.
    if (_remainingThrowsCounter >= 1) {
        --_remainingThrowsCounter;
        if (_remainingThrowsCounter == 0)
            MatchEnds();
    }
    SetText(remainingThrowsText, std::to_string(_remainingThrowsCounter));
}

void SportsMatch::AddScore() {
    _scoreCounter += PointsPerGoal;
    SetText(scoreText, std::to_string(_scoreCounter));
}

void SportsMatch::ShowWinNotification() {
    // With no messages the last index would be -1; the status keeps its old text instead.
    if (winNotifications.empty())
        return;
    const int i = engine::World::Random().Range(0, int(winNotifications.size()) - 1);
    SetStatus(winNotifications[size_t(i)]);
}

void SportsMatch::SetStatus(const std::string& text) {
    SetText(statusText, text);
}

void SportsMatch::Celebrate() {
    PlayCrownAnimation();
}

void SportsMatch::PlayCrownAnimation() {
    // One goal sets off both crowds, the happy one clapping and the sad one losing; empty slots
    // are skipped.
    for (const auto& animator : happyCrowd)
        if (animator)
            animator->SetTrigger(Clap);
    for (const auto& animator : sadCrowd)
        if (animator)
            animator->SetTrigger(Sad);
}

void SportsMatch::MatchEnds() {
    // SetCameraLook may still make the button interactable after the last throw, so its whole
    // object is hidden.
    if (throwBtn)
        throwBtn->GetGameObject()->SetActive(false);
    SetText(totalScoreText, std::to_string(_scoreCounter));
    // At 10 points a goal and five throws, three goals make 30 and lose, while four make 40 and
    // win.
    _isWinner = _scoreCounter > ScoreToBeat;
    SetText(winStatusText, _isWinner ? "Status: Winner" : "Status: Loser");
    if (completePopup)
        completePopup->SetActive(true);
}

void SportsMatch::StartMatchEndCutScene() {
    GamePlayManager* manager = GamePlayManager::Instance.Get();
    LevelBasedParams* level = manager ? manager->currentLevel.Get() : nullptr;
    if (!level) {
        engine::Log::Error("SportsMatch: '{}' has no level to play the closing cut-scene", GetName());
        return;
    }
    // The verdict is set in MatchEnds; until then _isWinner is false and the losing scene is the
    // one chosen.
    level->StartCutScene(_isWinner ? winningCutScene.Get() : losingCutScene.Get());
}

void SportsMatch::Reflect(engine::TypeBuilder<SportsMatch>& t) {
    // ShootBall, OnGoal, ResetSoccerPenalty and StartMatchEndCutScene have no caller within this
    // class. Whatever binds to them by name depends on these strings.
    t.Field("playerParent", &SportsMatch::playerParent)
        .Field("matchType", &SportsMatch::matchType)
        .Field("ballTemplate", &SportsMatch::ballTemplate)
        .Field("directionObjectAnimator", &SportsMatch::directionObjectAnimator)
        .Field("ballStartPos", &SportsMatch::ballStartPos)
        .Field("resetTrigger", &SportsMatch::resetTrigger)
        .Field("goalKeeper", &SportsMatch::goalKeeper)
        .Field("winNotifications", &SportsMatch::winNotifications)
        .Field("happyCrowd", &SportsMatch::happyCrowd)
        .Field("sadCrowd", &SportsMatch::sadCrowd)
        .Field("canvas", &SportsMatch::canvas)
        .Field("throwBtn", &SportsMatch::throwBtn)
        .Field("statusText", &SportsMatch::statusText)
        .Field("scoreText", &SportsMatch::scoreText)
        .Field("remainingThrowsText", &SportsMatch::remainingThrowsText)
        .Field("completePopup", &SportsMatch::completePopup)
        .Field("winStatusText", &SportsMatch::winStatusText)
        .Field("totalScoreText", &SportsMatch::totalScoreText)
        .Field("winningCutScene", &SportsMatch::winningCutScene)
        .Field("losingCutScene", &SportsMatch::losingCutScene)
        .Field("virtualCameras", &SportsMatch::virtualCameras)
        .Method("ShootBall", &SportsMatch::ShootBall)
        .Method("CheckScore", &SportsMatch::CheckScore)
        .Method("ResetSoccerPenalty", &SportsMatch::ResetSoccerPenalty)
        .Method("ResetGoalKeeper", &SportsMatch::ResetGoalKeeper)
        .Method("OnGoal", &SportsMatch::OnGoal)
        .Method("StartMatchEndCutScene", &SportsMatch::StartMatchEndCutScene);
}

} // namespace game
