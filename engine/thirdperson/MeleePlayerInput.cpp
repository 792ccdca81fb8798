#include "engine/thirdperson/MeleePlayerInput.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/serialize/Reflect.h"
#include "engine/thirdperson/MeleeFighter.h"

namespace engine {

void MeleePlayerInput::Reflect(TypeBuilder<MeleePlayerInput>&) {}

void MeleePlayerInput::Awake() {
    _fighter = GetComponent<MeleeFighter>();
    if (!_fighter)
        Log::Error("MeleePlayerInput: '{}' needs a MeleeFighter on its object", GetGameObject()->name);
}

void MeleePlayerInput::Update() {
    MeleeFighter* fighter = _fighter.Get();
    if (!fighter)
        return;
    // A tap (down and up before a frame) still raises the guard, for its least time.
    fighter->SetBlocking(Input::GetButton(BlockButton) || Input::GetButtonDown(BlockButton));
    if (Input::GetButtonDown(LightAttackButton))
        fighter->LightAttack();
    if (Input::GetButtonDown(HeavyAttackButton))
        fighter->HeavyAttack();
}

} // namespace engine
