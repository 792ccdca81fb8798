#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/serialize/Asset.h"
#include "engine/thirdperson/MeleeDifficulty.h"

#include <cstdint>
#include <glm/vec3.hpp>

namespace engine {

template <class T>
class TypeBuilder;

class MeleeFighter;

// A computer opponent for the MeleeFighter on its object: it closes in to
// attack range, circles its target, attacks when its cooldown allows (a
// light combo or the heavy attack), raises its guard against some of the
// swings it sees, and stands still while its fighter is hit, down or not
// engaged. How well it does all this is its difficulty, a data asset. Its
// choices come from the world's Random, so a seeded world fights the same.
class MeleeOpponent final : public Behaviour {
public:
    AssetRef<MeleeDifficulty> difficulty;

    static void Reflect(TypeBuilder<MeleeOpponent>& t);

    void Awake() override;
    void Update() override;

private:
    const MeleeDifficulty& Settings() const;
    void WatchSwings(MeleeFighter& self, MeleeFighter& target, float dt);
    void Move(MeleeFighter& target, float dt);
    void Attack(MeleeFighter& self);
    float Roll();

    Ref<MeleeFighter> _fighter;
    float _cooldown = 0.0f;
    float _circleTime = 0.0f; // until it turns the other way round
    float _circleSign = 1.0f;
    glm::vec3 _home{0.0f};   // from its target toward where it first closed in
    uint32_t _seenSwing = 0; // the target's latest swing it decided on
    float _guardIn = -1.0f;  // seconds until the guard goes up; negative: none coming
    bool _guarding = false;
    bool _comboGoesOn = false; // the current light swing chains into the next
};

} // namespace engine
