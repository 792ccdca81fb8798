#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {

template <class T>
class TypeBuilder;

class MeleeFighter;

// Fights from the player's input: a press of "LightAttack" or "HeavyAttack"
// attacks, "Block" held keeps the guard up (keys, game controller and the
// HUD's melee buttons all feed these). Moving is the third-person
// controller's part.
class MeleePlayerInput final : public Behaviour {
public:
    static constexpr const char* LightAttackButton = "LightAttack";
    static constexpr const char* HeavyAttackButton = "HeavyAttack";
    static constexpr const char* BlockButton = "Block";

    static void Reflect(TypeBuilder<MeleePlayerInput>& t);

    void Awake() override;
    void Update() override;

private:
    Ref<MeleeFighter> _fighter;
};

} // namespace engine
