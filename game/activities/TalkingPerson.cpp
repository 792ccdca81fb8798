/*
 * Runs a conversation on two tracks. StartTalking launches a routine that turns the participants,
 * and meanwhile fills the dialogue panel and switches the screens to it. From then on the panel's
 * next button drives the talk through NextDialogue, until the press after the last line ends it.
 * _currentDialogueIndex holds the place in the lines, and _turning the routine that a new talk has
 * to stop.
 */
#include "game/activities/TalkingPerson.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/serialize/Reflect.h"
#include "game/activities/DialoguesPanel.h"
#include "game/core/Controls.h"
#include "game/core/GamePlayManager.h"
#include "game/core/GamePlayUIManager.h"
#include "game/core/GamePrefs.h"
#include "game/frontend/SharedUI.h"
#include "game/player/PlayerController.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

namespace game {

namespace {

// Through the hub when there is one, else among the scene's own panels.
void SwitchMenu(const std::string& name) {
    if (SharedUI* shared = SharedUI::Instance.Get())
        shared->SwitchMenu(name);
    else if (GamePlayUIManager* ui = GamePlayUIManager::Current())
        ui->SwitchMenu(name);
    else
        engine::Log::Error("TalkingPerson: no screens to show {}", name);
}

// Turns `current` towards `target` by at most maxRadians, keeping its length.
glm::vec3 RotateTowards(glm::vec3 current, glm::vec3 target, float maxRadians) {
    const float length = glm::length(current);
    // A vector of almost no length has no direction, and normalizing it would divide by nearly
    // zero, so the input comes back unchanged.
    if (length < 1e-6f || glm::length(target) < 1e-6f)
        return current;
    const glm::vec3 from = current / length;
    const glm::vec3 to = glm::normalize(target);
    // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN; the
    // clamp prevents that.
    const float angle = std::acos(std::clamp(glm::dot(from, to), -1.0f, 1.0f));
    // The last step lands on the target instead of turning past it: with 0.03 radians left and
    // 0.04 allowed, the target direction is returned.
    if (angle <= maxRadians)
        return to * length;
    glm::vec3 axis = glm::cross(from, to);
    if (glm::length(axis) < 1e-6f) {
        // Opposite directions: turn about the up axis, or about right when upright.
        axis = glm::cross(from, glm::vec3(0, 1, 0));
        if (glm::length(axis) < 1e-6f)
            axis = glm::vec3(1, 0, 0);
        else
            axis = glm::vec3(0, 1, 0);
    }
    // The cross product is shorter than 1 unless the vectors are at right angles, and angleAxis
    // needs a unit axis.
    return glm::angleAxis(maxRadians, glm::normalize(axis)) * from * length;
}

} // namespace

void TalkingPerson::Start() {
    FindDialoguesPanel();
}

void TalkingPerson::FindDialoguesPanel() {
    // Start and each talk both come here, so a panel missing at first can still be found later;
    // one already found is kept.
    if (_dialoguesPanel)
        return;
    if (GamePlayUIManager* ui = GamePlayUIManager::Current())
        _dialoguesPanel = ui->dialoguesPanel;
}

void TalkingPerson::StartTalking() {
    FindDialoguesPanel();
    // This has to come before SetDialogue, which reads a line by an index clamped to size - 1:
    // with no lines that bound would be -1.
    if (dialogues.empty()) {
        engine::Log::Error("TalkingPerson: '{}' has no lines to say", GetName());
        return;
    }
    // A new talk turns from where the participants stand now.
    if (_turning)
        StopRoutine(_turning);
    // A routine stopped midway leaves its fraction behind, and the new one would then turn for
    // only the rest of the second.
    _fraction = 0.0f;
    _turning = StartRoutine(SetParticipantsDirection());
    SetDialogue();
    SwitchMenu(GamePrefs::DialoguesPanel);
}

void TalkingPerson::ShowLine(const Dialogue& line) {
    if (DialoguesPanel* panel = _dialoguesPanel.Get()) {
        panel->SetDialogueString(line.dialogueMsg);
        panel->SetCharacterRender(line.characterRender);
    } else {
        engine::Log::Error("TalkingPerson: on '{}', no dialogue panel in the screens", GetName());
    }
}

void TalkingPerson::SetDialogue() {
    // The index is kept between talks, so a talk begun again opens on the line reached before. The
    // clamp holds it inside the list.
    _currentDialogueIndex = std::clamp(_currentDialogueIndex, 0, int(dialogues.size()) - 1);
    ShowLine(dialogues[size_t(_currentDialogueIndex)]);
    if (DialoguesPanel* panel = _dialoguesPanel.Get()) {
        // The panel can hold the listener after this person is gone, so the lambda keeps a Ref and
        // checks it instead of using a bare this.
        engine::Ref<TalkingPerson> self = this;
        panel->SetNextBtnListener([self] {
            if (TalkingPerson* person = self.Get())
                person->NextDialogue();
        });
    }
}

void TalkingPerson::NextDialogue() {
    // With three lines, two presses move the index from 0 to 2 and the third ends the talk.
    if (_currentDialogueIndex < int(dialogues.size()) - 1) {
        ++_currentDialogueIndex;
        ShowLine(dialogues[size_t(_currentDialogueIndex)]);
        if (DialoguesPanel* panel = _dialoguesPanel.Get())
            panel->ShowDialogue();
        return;
    }
    SwitchMenu(GamePrefs::HUD);
    if (GamePlayUIManager* ui = GamePlayUIManager::Current())
        if (Controls* controls = ui->controls.Get())
            controls->EnableActionBtn(false);
    // Fired after the switch to the HUD, so a screen opened by a listener is not replaced by it.
    onTalkingEnd.Invoke();
}

engine::Routine TalkingPerson::SetParticipantsDirection() {
    co_await engine::WaitForSeconds{0.1f};
    GamePlayManager* manager = GamePlayManager::Instance.Get();
    PlayerController* player = manager ? manager->currentPlayer.Get() : nullptr;
    if (!player) {
        engine::Log::Error("TalkingPerson: '{}' has no player to turn to", GetName());
        co_return;
    }
    // The directions are taken once, so the participants turn to where the player stands now, even
    // if he walks on. An empty participant gets a zero vector, which keeps both lists matched by
    // index and is skipped below.
    const glm::vec3 playerPosition = player->GetTransform().Position();
    _targetDirections.clear();
    for (const auto& participant : participants)
        _targetDirections.push_back(participant ? playerPosition - participant->GetTransform().Position()
                                                : glm::vec3(0.0f));
    // The loop lasts one second of frame time. At 2 radians per second a frame of 0.02 s turns up
    // to 0.04, and the whole loop about 2 radians, or 115 degrees.
    while (_fraction < 1.0f) {
        const float dt = engine::Time::DeltaTime();
        _fraction += dt;
        for (size_t i = 0; i < participants.size() && i < _targetDirections.size(); ++i) {
            engine::GameObject* participant = participants[i].Get();
            if (!participant || glm::length(_targetDirections[i]) < 1e-6f)
                continue;
            engine::Transform& t = participant->GetTransform();
            const glm::vec3 forward = RotateTowards(t.Forward(), _targetDirections[i], Speed * dt);
            glm::vec3 up(0, 1, 0);
            // A look rotation needs an up that is not parallel to forward, so within about 0.8
            // degrees of the vertical the z axis takes over.
            if (std::abs(glm::dot(glm::normalize(forward), up)) > 0.9999f)
                up = glm::vec3(0, 0, 1);
            t.SetRotation(glm::quatLookAtLH(glm::normalize(forward), up));
        }
        co_await engine::NextFrame{};
    }
    _fraction = 0.0f;
    // An empty id tells StartTalking that there is no turn left to stop.
    _turning = {};
}

void TalkingPerson::Reflect(engine::TypeBuilder<TalkingPerson>& t) {
    t.Field("participants", &TalkingPerson::participants)
        .Field("dialogues", &TalkingPerson::dialogues)
        .Field("onTalkingEnd", &TalkingPerson::onTalkingEnd)
        .Method("StartTalking", &TalkingPerson::StartTalking);
}

} // namespace game
