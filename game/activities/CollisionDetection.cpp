/*
 * Turns 2D trigger contacts into zone reports for the DanceCompetition found in Start. Enter and
 * stay events both go through ReportZone, so a cursor resting inside a zone keeps reporting it and
 * a tap made there can still be rated.
 */
#include "game/activities/CollisionDetection.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "game/activities/DanceCompetition.h"

namespace game {

void CollisionDetection::Start() {
    _danceCompetition = DanceCompetition::FindInScene();
    _animator = GetGameObject()->GetComponent<engine::Animator>();
}

void CollisionDetection::OnTriggerEnter2D(engine::Collider2D& other) {
    ReportZone(*other.GetGameObject());
}

void CollisionDetection::OnTriggerStay2D(engine::Collider2D& other) {
    ReportZone(*other.GetGameObject());
}

void CollisionDetection::ReportZone(const engine::GameObject& other) {
    // Other tags fall through the loop unreported. The name is stored even when there is no
    // competition to tell.
    for (const char* tag : {"Goal", "Good", "Poor"}) {
        if (!other.CompareTag(tag))
            continue;
        _colliderName = tag;
        if (DanceCompetition* competition = _danceCompetition.Get())
            competition->ReportZone(_colliderName);
        return;
    }
}

void CollisionDetection::PauseAnimator(float speed) {
    if (_animator)
        _animator->speed = speed;
}

void CollisionDetection::Reflect(engine::TypeBuilder<CollisionDetection>& t) {
    t.Method("PauseAnimator", &CollisionDetection::PauseAnimator);
}

} // namespace game
