#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/BoundEvent.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/activities/Dialogue.h"

#include <glm/vec3.hpp>
#include <vector>

namespace engine {
template <class T>
class TypeBuilder;
}

namespace game {

class DialoguesPanel;

// A person to talk to: the participants turn to face the player, the HUD
// gives way to the dialogue panel, and the next button walks through the
// lines; after the last one the HUD comes back and onTalkingEnd fires.
class TalkingPerson : public engine::Behaviour {
public:
    // Turning speed of the participants, radians per second.
    static constexpr float Speed = 2.0f;

    std::vector<engine::Ref<engine::GameObject>> participants;
    std::vector<Dialogue> dialogues;
    engine::BoundEvent onTalkingEnd;

    void Start() override;

    void StartTalking();

    int CurrentDialogueIndex() const { return _currentDialogueIndex; }

    static void Reflect(engine::TypeBuilder<TalkingPerson>& t);

private:
    void FindDialoguesPanel();
    void SetDialogue();
    // The next button's action.
    void NextDialogue();
    void ShowLine(const Dialogue& line);
    engine::Routine SetParticipantsDirection();

    int _currentDialogueIndex = 0;
    engine::Ref<DialoguesPanel> _dialoguesPanel;
    float _fraction = 0.0f;
    std::vector<glm::vec3> _targetDirections;
    engine::RoutineId _turning;
};

} // namespace game
