#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/core/ActionType.h"

#include <string>
#include <vector>

namespace engine {
class ActionTrigger;
class Text;
} // namespace engine

namespace engine {
template <class T>
class TypeBuilder;
}

namespace game {

// The heads-up display on the "HUD" panel: the current task text, the context
// action button, the on-screen joystick, camera pad and sprint button, and in
// a fight the melee buttons and health bars.
class Controls : public engine::Behaviour {
public:
    std::vector<std::string> actionBtnSprites; // picture per ActionType
    engine::Ref<engine::GameObject> actionBtn;
    engine::Ref<engine::GameObject> sprintBtn;
    // The objects of the engine's camera touch-pad and on-screen joystick.
    engine::Ref<engine::GameObject> cameraTouchpad;
    engine::Ref<engine::GameObject> movementJoystick;
    engine::Ref<engine::GameObject> currentTaskUI; // holds the "TaskText" child
    // The fighting buttons and both health bars, shown in melee mode.
    engine::Ref<engine::GameObject> meleeHud;

    void Awake() override;
    void OnEnable() override;
    void Start() override;

    void EnableActionBtn(bool flag);
    void SetActionBtnSprite(ActionType actionType);
    void EnableCurrentTaskUI(bool flag);
    // After delay seconds, shows the next task of the current level.
    void SetCurrentTask(float delay);
    void SetCurrentTaskNo(int no);
    // During a fight: true hides the sprint button and the current task and
    // shows the melee HUD; false undoes it.
    void EnableMeleeHud(bool flag);
    // The action button's click: one press of the "Action" input button.
    void ActionBtnClicked();

    engine::GameObject* GetCameraTouchpad() const { return cameraTouchpad.Get(); }
    engine::GameObject* GetMovementJoystick() const { return movementJoystick.Get(); }
    engine::GameObject* GetSprintButton() const { return sprintBtn.Get(); }
    engine::GameObject* GetTaskUI() const { return currentTaskUI.Get(); }

    int CurrentTaskNo() const { return _currentTaskNo; }
    engine::Text* TaskText() const;

    static void Reflect(engine::TypeBuilder<Controls>& t);

private:
    void SetActionBtnSpriteNo(int actionType); // the by-name entry of SetActionBtnSprite
    engine::Routine TaskRoutine(float delay);
    void FindTaskText();
    // Follows the action prompt of the action triggers, and feeds the action
    // button's clicks to the input; once.
    void Subscribe();
    void HookActionBtn();
    void ShowAction(engine::ActionTrigger& trigger);
    void HideAction(engine::ActionTrigger& trigger);
    // The player's current action stops naming the trigger's marker.
    void ReleaseAction(engine::ActionTrigger& trigger);

    int _currentTaskNo = 0;
    engine::Ref<engine::Text> _taskText;
    bool _subscribed = false;
    engine::Ref<engine::GameObject> _clickHooked; // the button whose clicks feed "Action"
};

} // namespace game
