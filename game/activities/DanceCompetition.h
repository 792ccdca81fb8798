#pragma once

#include "engine/animation/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/BoundEvent.h"
#include "engine/serialize/Reflect.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Button;
class Image;
} // namespace engine

namespace game {

class CollisionDetection;

// A timing game: while two dancers dance, a cursor sweeps over "Goal", "Good"
// and "Poor" zones; each tap of the dance button is rated by the zone under
// the cursor (or the next one it reaches; the best of those it touches at
// once), shows that zone's badge and adds its score to the progress bar. A
// full bar ends the competition.
class DanceCompetition : public engine::Behaviour {
public:
    struct DanceGoal {
        float scoreValue = 0.0f;
        std::string statusSprite; // content path of the badge picture

        static void Reflect(engine::TypeBuilder<DanceGoal>& t) {
            t.Field("scoreValue", &DanceGoal::scoreValue).Field("statusSprite", &DanceGoal::statusSprite);
        }
    };
    // Handlers of a zone report, called in order with the zone's tag.
    using DetectionCallBack = std::vector<std::function<void(const std::string&)>>;

    static constexpr const char* DanceState = "Dance";

    engine::Ref<engine::GameObject> canvas;
    engine::Ref<CollisionDetection> cursor;
    engine::Ref<engine::Button> danceButton;
    engine::Ref<engine::Image> statusImage;
    engine::Ref<engine::Image> progressBar;
    std::vector<DanceGoal> danceGoals; // "Goal", "Good", "Poor"
    engine::BoundEvent onCompletion;

    std::vector<engine::Ref<engine::Animator>> participants;
    DetectionCallBack onCollisionDetection;

    void Start() override;
    // Rates a waiting tap by the best zone reported in this frame's steps.
    void Update() override;

    void LetsDance();
    void DanceBtnClicked();
    void CheckProgress();
    void SetParticipant(engine::Animator* paramAnimator);
    // Calls every handler of onCollisionDetection.
    void ReportZone(const std::string& colliderTag);

    bool IsWaitingForRating() const { return _detectionBool; }

    // The competition of the active scene, or null.
    static DanceCompetition* FindInScene();

    static void Reflect(engine::TypeBuilder<DanceCompetition>& t);

private:
    void OnCollisionDetection(const std::string& objectTag);
    void CheckGoalStatus(const std::string& goalStatus);
    void SetGoalStatus(int goalIndex);
    engine::GameObject* ButtonBar() const;

    bool _detectionBool = false;
    std::string _touchedZone; // the best zone reported since the tap, rated in Update
};

} // namespace game
