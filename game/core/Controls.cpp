/*
 * Connects the HUD to the action triggers, the input and the level's task list. Subscribe puts
 * callbacks on the shared ActionPrompt, and its show, hide and release events then drive the
 * action button and the player's CurrentGenericAction. The button's clicks travel the other way,
 * into the input system. Separately, SetCurrentTask starts a routine that writes one task text and
 * moves _currentTaskNo on, so repeated calls walk through the tasks.
 */
#include "game/core/Controls.h"

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/serialize/Reflect.h"
#include "engine/thirdperson/ActionPrompt.h"
#include "engine/thirdperson/ActionTrigger.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/GamePlayManager.h"
#include "game/core/GamePlayUIManager.h"
#include "game/core/LevelBasedParams.h"
#include "game/frontend/SharedUI.h"
#include "game/player/PlayerController.h"

namespace game {

namespace {

// Doubles as the validity test for SetActionBtnSprite, which refuses a type without a name. A new
// ActionType therefore needs a case here as well as a picture.
const char* ActionName(ActionType type) {
    switch (type) {
    case ActionType::PickUp:
        return "PickUp";
    case ActionType::Talk:
        return "Talk";
    case ActionType::Bandage:
        return "Bandage";
    case ActionType::Sit:
        return "Sit";
    }
    return nullptr;
}

// The player standing at the trigger, else the level's current player.
PlayerController* PlayerAt(engine::ActionTrigger& trigger) {
    if (engine::GameObject* player = trigger.Player())
        if (auto* controller = player->GetComponentInChildren<PlayerController>(true))
            return controller;
    GamePlayManager* manager = GamePlayManager::Instance.Get();
    return manager ? manager->currentPlayer.Get() : nullptr;
}

} // namespace

void Controls::Awake() {
    Subscribe();
}

void Controls::OnEnable() {
    Subscribe();
}

void Controls::Start() {
    FindTaskText();
}

void Controls::HookActionBtn() {
    // The hooked object is remembered instead of a flag: a replaced actionBtn gets its own
    // listener, while the same button never gets a second one, which would press "Action" twice
    // per click.
    if (!actionBtn || _clickHooked.Get() == actionBtn.Get())
        return;
    if (auto* button = actionBtn->GetComponent<engine::Button>()) {
        engine::Ref<Controls> self = this;
        button->onClick.AddListener([self] {
            if (self)
                self->ActionBtnClicked();
        });
        // Set only once a Button was found, so a later call tries again if there was none.
        _clickHooked = actionBtn;
    }
}

void Controls::Subscribe() {
    // Stands before the _subscribed check so that a button assigned after the first call can still
    // be hooked.
    HookActionBtn();
    if (_subscribed)
        return;
    _subscribed = true;
    // The callbacks hold a Ref: once this HUD is gone they do nothing, until
    // the next scene's HUD subscribes in its place.
    engine::ActionPrompt& prompt = engine::ActionPrompt::Get();
    engine::Ref<Controls> self = this;
    prompt.onShow = [self](engine::ActionTrigger& t) {
        if (self)
            self->ShowAction(t);
    };
    prompt.onHide = [self](engine::ActionTrigger& t) {
        if (self)
            self->HideAction(t);
    };
    prompt.onRelease = [self](engine::ActionTrigger& t) {
        if (self)
            self->ReleaseAction(t);
    };
    // A trigger may have become current before these callbacks were set, and its onShow would then
    // have been missed.
    if (engine::ActionTrigger* current = prompt.Current())
        ShowAction(*current);
}

void Controls::ShowAction(engine::ActionTrigger& trigger) {
    EnableActionBtn(true);
    // The trigger's number is cast unchecked; SetActionBtnSprite turns away values that name no
    // action.
    SetActionBtnSprite(ActionType(trigger.actionType));
    if (PlayerController* player = PlayerAt(trigger))
        player->CurrentGenericAction = trigger.marker;
}

void Controls::HideAction(engine::ActionTrigger& trigger) {
    EnableActionBtn(false);
    // A one-use point that was just used keeps its marker current until the
    // hand takes the item (which hides it), another point takes over or the
    // player leaves it.
    if (trigger.oneUse && trigger.IsUsed())
        return;
    ReleaseAction(trigger);
}

void Controls::ReleaseAction(engine::ActionTrigger& trigger) {
    if (PlayerController* player = PlayerAt(trigger))
        if (player->CurrentGenericAction.Get() == trigger.marker.Get())
            player->CurrentGenericAction = nullptr;
}

void Controls::ActionBtnClicked() {
    // Down and up at once: the input counts it as one press in the next frame.
    engine::Input::SetScreenButton("Action", true);
    engine::Input::SetScreenButton("Action", false);
}

void Controls::FindTaskText() {
    // Looks the text up once and keeps it. TaskRoutine calls this again in case Start has not run
    // yet or found nothing.
    if (_taskText || !currentTaskUI)
        return;
    if (engine::GameObject* text = currentTaskUI->Find("TaskText"))
        _taskText = text->GetComponent<engine::Text>();
}

engine::Text* Controls::TaskText() const {
    return _taskText.Get();
}

void Controls::EnableActionBtn(bool flag) {
    HookActionBtn();
    if (actionBtn)
        actionBtn->SetActive(flag);
}

void Controls::SetActionBtnSprite(ActionType actionType) {
    const int no = int(actionType);
    if (!ActionName(actionType)) {
        engine::Log::Info("Not a right action: {}", no);
        return;
    }
    // The enum value is the index: with three pictures, Sit (3) is refused and the button keeps
    // its earlier picture.
    if (size_t(no) >= actionBtnSprites.size()) {
        engine::Log::Error("Controls: no action button picture for {}", ActionName(actionType));
        return;
    }
    if (engine::Image* image = actionBtn ? actionBtn->GetComponent<engine::Image>() : nullptr)
        image->SetSprite(actionBtnSprites[size_t(no)]);
}

void Controls::SetActionBtnSpriteNo(int actionType) {
    SetActionBtnSprite(ActionType(actionType));
}

void Controls::EnableCurrentTaskUI(bool flag) {
    if (currentTaskUI)
        currentTaskUI->SetActive(flag);
}

void Controls::SetCurrentTask(float delay) {
    // The routine runs on the screens' manager when there is one, so that a
    // task asked for while the HUD panel is hidden still arrives.
    engine::Behaviour* host = this;
    if (SharedUI* shared = SharedUI::Instance.Get())
        if (GamePlayUIManager* ui = shared->gamePlayUIManager.Get(); ui && ui->IsActiveAndEnabled())
            host = ui;
    // The parents are searched only when SharedUI gave no usable manager and this component is not
    // active itself. If that fails too, host stays this component.
    if (host == this && !IsActiveAndEnabled())
        if (auto* ui = GetGameObject()->GetComponentInParent<GamePlayUIManager>();
            ui && ui->IsActiveAndEnabled())
            host = ui;
    host->StartRoutine(TaskRoutine(delay));
}

void Controls::SetCurrentTaskNo(int no) {
    // Stored without a range check, because the level's task count is only looked up when the
    // routine resumes.
    _currentTaskNo = no;
    SetCurrentTask(0.0f);
}

engine::Routine Controls::TaskRoutine(float delay) {
    // The routine may be running on another host and so outlast this component. After the wait,
    // members are reached through self, and only once it has been tested.
    engine::Ref<Controls> self = this;
    co_await engine::WaitForSeconds{delay};
    if (!self)
        co_return;
    GamePlayManager* manager = GamePlayManager::Instance.Get();
    LevelBasedParams* level = manager ? manager->currentLevel.Get() : nullptr;
    // Leaving here keeps _currentTaskNo, so the same task is due on the next call.
    if (!level || level->tasks.empty())
        co_return;
    const int count = int(level->tasks.size());
    if (self->_currentTaskNo < 0 || self->_currentTaskNo >= count) {
        engine::Log::Error("Controls: no task {} in this level", self->_currentTaskNo);
        co_return;
    }
    self->FindTaskText();
    if (self->_taskText)
        self->_taskText->text = level->tasks[size_t(self->_currentTaskNo)];
    // Stops at the last task: with three tasks, calls starting at 0 show 0, 1, 2 and then 2 again.
    // Until the last one is reached, CurrentTaskNo is therefore the task to show next, not the one
    // on screen.
    if (self->_currentTaskNo < count - 1)
        ++self->_currentTaskNo;
}

// The sprint button and task panel get the opposite of flag, and the melee HUD gets flag itself.
// Each reference is tested separately, so a HUD lacking one of them still switches the others.
void Controls::EnableMeleeHud(bool flag) {
    if (sprintBtn)
        sprintBtn->SetActive(!flag);
    if (currentTaskUI)
        currentTaskUI->SetActive(!flag);
    if (meleeHud)
        meleeHud->SetActive(flag);
}

void Controls::Reflect(engine::TypeBuilder<Controls>& t) {
    t.Field("actionBtnSprites", &Controls::actionBtnSprites)
        .Field("actionBtn", &Controls::actionBtn)
        .Field("sprintBtn", &Controls::sprintBtn)
        .Field("cameraTouchpad", &Controls::cameraTouchpad)
        .Field("movementJoystick", &Controls::movementJoystick)
        .Field("currentTaskUI", &Controls::currentTaskUI)
        .Field("meleeHud", &Controls::meleeHud)
        .Method("EnableActionBtn", &Controls::EnableActionBtn)
        .Method("SetActionBtnSprite", &Controls::SetActionBtnSpriteNo)
        .Method("EnableCurrentTaskUI", &Controls::EnableCurrentTaskUI)
        .Method("SetCurrentTask", &Controls::SetCurrentTask)
        .Method("SetCurrentTaskNo", &Controls::SetCurrentTaskNo)
        .Method("EnableMeleeHud", &Controls::EnableMeleeHud)
        .Method("ActionBtnClicked", &Controls::ActionBtnClicked);
}

} // namespace game
