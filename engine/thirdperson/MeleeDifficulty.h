#pragma once

namespace engine {

template <class T>
class TypeBuilder;

// How hard a computer opponent fights, a data asset (one file per setting).
struct MeleeDifficulty {
    float moveSpeed = 1.6f;      // metres per second when closing in
    float circleSpeed = 0.9f;    // metres per second sideways around the target
    float attackRange = 0.95f;   // it attacks from this distance or nearer
    float attackCooldown = 1.6f; // seconds between its attacks (randomised by a quarter)
    float heavyChance = 0.25f;   // an attack is the heavy one
    float comboChance = 0.4f;    // a light attack goes on to the next of the combo
    float blockChance = 0.3f;    // it raises its guard against a swing it sees
    float reactionTime = 0.15f;  // seconds from seeing a swing to the guard being up
    float damageScale = 1.0f;    // its attacks' damage times this

    static void Reflect(TypeBuilder<MeleeDifficulty>& t);
};

} // namespace engine
