/*
 * Rates taps of the dance button against zone reports coming from the cursor. DanceBtnClicked
 * opens a wait, ReportZone passes tags to the handler added in Start, which keeps the best one,
 * and Update closes the wait and applies the rating. SetGoalStatus then shows the badge and raises
 * the bar. CheckProgress must be called afterwards from outside this class's own flow, since it
 * alone hides the badge, enables the button again or ends the competition.
 */
#include "game/activities/DanceCompetition.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/activities/CollisionDetection.h"

namespace game {

DanceCompetition* DanceCompetition::FindInScene() {
    if (!engine::World::HasCurrent())
        return nullptr;
    for (engine::GameObject* root : engine::SceneManager::GetActiveScene().RootObjects())
        if (auto* competition = root->GetComponentInChildren<DanceCompetition>(true))
            return competition;
    return nullptr;
}

void DanceCompetition::Start() {
    // The handler holds a reference and tests it, rather than capturing a bare this that could
    // outlive the object.
    engine::Ref<DanceCompetition> self = this;
    onCollisionDetection.push_back([self](const std::string& tag) {
        if (self)
            self->OnCollisionDetection(tag);
    });
    if (canvas)
        canvas->SetActive(true);
}

// Appends without checking for duplicates. LetsDance plays only the first two entries, so the
// order of calls decides who dances.
void DanceCompetition::SetParticipant(engine::Animator* paramAnimator) {
    participants.push_back(paramAnimator);
}

engine::GameObject* DanceCompetition::ButtonBar() const {
    if (!danceButton)
        return nullptr;
    engine::Transform* parent = danceButton->GetTransform().Parent();
    return parent ? parent->GetGameObject() : nullptr;
}

void DanceCompetition::LetsDance() {
    // Too few dancers is logged but does not stop the start: those present still play and the
    // button bar is shown.
    if (participants.size() < 2) {
        engine::Log::Error("DanceCompetition: '{}' needs two dancers, has {}", GetName(),
                           participants.size());
    }
    for (size_t i = 0; i < participants.size() && i < 2; ++i)
        if (engine::Animator* dancer = participants[i].Get())
            dancer->Play(DanceState);
    if (engine::GameObject* bar = ButtonBar())
        bar->SetActive(true);
}

void DanceCompetition::DanceBtnClicked() {
    _detectionBool = true;
    // Drops any zone left from before, so only reports made after this tap count.
    _touchedZone.clear();
    if (danceButton)
        danceButton->SetInteractable(false);
}

void DanceCompetition::ReportZone(const std::string& colliderTag) {
    // A copy: a handler may add another.
    DetectionCallBack handlers = onCollisionDetection;
    for (const auto& handler : handlers)
        if (handler)
            handler(colliderTag);
}

namespace {

// "Goal" before "Good" before "Poor"; any other tag rates nothing.
int ZoneRank(const std::string& tag) {
    if (tag == "Goal")
        return 0;
    if (tag == "Good")
        return 1;
    if (tag == "Poor")
        return 2;
    // The empty string also lands here, so any of the three zones beats the cleared _touchedZone.
    return 3;
}

} // namespace

// A cursor on the edge of two zones is reported in both, in no set order:
// the tap is rated once the step's reports are in, by the better zone.
void DanceCompetition::OnCollisionDetection(const std::string& objectTag) {
    // Only a strictly better zone replaces the stored one. With "Good" (1) stored, "Goal" (0)
    // replaces it, while "Poor" (2) and a repeated "Good" are ignored.
    if (!_detectionBool || ZoneRank(objectTag) >= ZoneRank(_touchedZone))
        return;
    _touchedZone = objectTag;
}

void DanceCompetition::Update() {
    // A tap made between zones keeps waiting here, over as many frames as it takes for a zone to
    // be reported.
    if (!_detectionBool || _touchedZone.empty())
        return;
    _detectionBool = false;
    const std::string zone = std::move(_touchedZone);
    // A moved-from string has no guaranteed content, so it is cleared explicitly; the emptiness
    // test above relies on it.
    _touchedZone.clear();
    CheckGoalStatus(zone);
}

// The indices passed on must match the order of danceGoals.
void DanceCompetition::CheckGoalStatus(const std::string& goalStatus) {
    if (goalStatus == "Goal")
        SetGoalStatus(0);
    else if (goalStatus == "Good")
        SetGoalStatus(1);
    else if (goalStatus == "Poor")
        SetGoalStatus(2);
}

void DanceCompetition::SetGoalStatus(int goalIndex) {
    if (size_t(goalIndex) >= danceGoals.size()) {
        engine::Log::Error("DanceCompetition: '{}' has no rating {}", GetName(), goalIndex);
        return;
    }
    const DanceGoal& goal = danceGoals[size_t(goalIndex)];
    if (statusImage)
        statusImage->SetSprite(goal.statusSprite);
    // The bar's fill is itself the running score; no other total is kept. From 0.5, a score of
    // 0.25 gives 0.75, and another 0.25 reaches the 1.0 that CheckProgress looks for.
    if (progressBar)
        progressBar->SetFillAmount(progressBar->FillAmount() + goal.scoreValue);
    if (statusImage)
        statusImage->GetGameObject()->SetActive(true);
}

void DanceCompetition::CheckProgress() {
    if (statusImage)
        statusImage->GetGameObject()->SetActive(false);
    if (progressBar && progressBar->FillAmount() >= 1.0f) {
        if (canvas)
            canvas->SetActive(false);
        // Invoked before this object is deactivated, so listeners run while it is still active.
        // The return leaves the dance button disabled.
        onCompletion.Invoke();
        GetGameObject()->SetActive(false);
        return;
    }
    if (danceButton)
        danceButton->SetInteractable(true);
}

void DanceCompetition::Reflect(engine::TypeBuilder<DanceCompetition>& t) {
    t.Field("canvas", &DanceCompetition::canvas)
        .Field("cursor", &DanceCompetition::cursor)
        .Field("danceButton", &DanceCompetition::danceButton)
        .Field("statusImage", &DanceCompetition::statusImage)
        .Field("progressBar", &DanceCompetition::progressBar)
        .Field("danceGoals", &DanceCompetition::danceGoals)
        .Field("onCompletion", &DanceCompetition::onCompletion)
        .Method("LetsDance", &DanceCompetition::LetsDance)
        .Method("DanceBtnClicked", &DanceCompetition::DanceBtnClicked)
        .Method("CheckProgress", &DanceCompetition::CheckProgress);
}

} // namespace game
