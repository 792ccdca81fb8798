/*
 * Turns what a fighter faces into the calls a player's presses make (SetBlocking, LightAttack,
 * HeavyAttack) and moves its transform. Update keeps a fixed order: the cooldown falls,
 * WatchSwings handles the guard, and then at most one of combo, attack or Move happens. Chances
 * are rolled when a decision comes up, and their results wait in fields for later frames.
 */
#include "engine/thirdperson/MeleeOpponent.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/serialize/Reflect.h"
#include "engine/thirdperson/MeleeFighter.h"

#include <glm/geometric.hpp>

namespace engine {
namespace {

// It circles at about this part of its attack range and backs off when nearer
// than the closer part.
constexpr float kCircleAt = 0.9f;
constexpr float kTooClose = 0.7f;
// How far round its target it circles from where it first closed in: cosine.
constexpr float kMostDrift = 0.9f;

glm::vec3 Flat(glm::vec3 v) {
    return {v.x, 0.0f, v.z};
}

} // namespace

void MeleeOpponent::Reflect(TypeBuilder<MeleeOpponent>& t) {
    t.Field("difficulty", &MeleeOpponent::difficulty);
}

void MeleeOpponent::Awake() {
    _fighter = GetComponent<MeleeFighter>();
    if (!_fighter)
        Log::Error("MeleeOpponent: '{}' needs a MeleeFighter on its object", GetGameObject()->name);
    if (!difficulty)
        Log::Error("MeleeOpponent: '{}' has no difficulty; it fights with the defaults",
                   GetGameObject()->name);
    else if (MeleeFighter* f = _fighter.Get())
        f->damageScale = difficulty->damageScale;
    // Half a cooldown passes before the first attack: with 2 s, it waits 1 s.
    _cooldown = Settings().attackCooldown * 0.5f;
}

const MeleeDifficulty& MeleeOpponent::Settings() const {
    static const MeleeDifficulty defaults;
    return difficulty ? *difficulty.Get() : defaults;
}

float MeleeOpponent::Roll() {
    return World::Random().Value();
}

void MeleeOpponent::Update() {
    MeleeFighter* self = _fighter.Get();
    if (!self || !self->engaged || self->IsDown())
        return;
    const float dt = Time::DeltaTime();
    MeleeFighter* target = self->Target();
    if (!target) {
        // WatchSwings does not run without a target, so a raised guard has to be let go here.
        if (self->IsBlocking())
            self->SetBlocking(false);
        return;
    }
    _cooldown -= dt;
    // This comes before the state checks because a blocking fighter is not Ready: after them, the
    // guard would never be released.
    WatchSwings(*self, *target, dt);
    if (self->IsAttacking()) {
        // Pressing again during a light swing chains the combo's next step.
        if (_comboGoesOn)
            self->LightAttack();
        return;
    }
    if (self->GetState() != MeleeFighter::State::Ready)
        return;
    float distance = glm::length(Flat(target->GetTransform().Position() - GetTransform().Position()));
    if (distance <= Settings().attackRange && _cooldown <= 0.0f && !target->IsDown()) {
        Attack(*self);
        return;
    }
    Move(*target, dt);
}

void MeleeOpponent::WatchSwings(MeleeFighter& self, MeleeFighter& target, float dt) {
    const MeleeDifficulty& s = Settings();
    // Each swing is decided on once, when first seen; one out of reach then is not reconsidered if
    // it comes closer.
    if (target.IsAttacking() && target.SwingCount() != _seenSwing) {
        _seenSwing = target.SwingCount();
        // Only a swing it is not busy with its own attack for, and in reach.
        float distance = glm::length(Flat(target.GetTransform().Position() - GetTransform().Position()));
        if (!self.IsAttacking() && distance <= s.attackRange + 0.6f && Roll() < s.blockChance)
            _guardIn = s.reactionTime;
    }
    // Falling below zero both raises the guard and marks none as coming, so it fires once. At 0.1
    // s a frame, 0.25 s becomes 0.15, 0.05, then -0.05, which raises it.
    if (_guardIn >= 0.0f) {
        _guardIn -= dt;
        if (_guardIn < 0.0f) {
            self.SetBlocking(true);
            _guarding = self.IsBlocking();
        }
    }
    // If the swing ended before the reaction time did, the guard is raised and released in the
    // same call.
    if (_guarding && !target.IsAttacking()) {
        self.SetBlocking(false); // it drops once the guard's least time is over
        _guarding = false;
    }
}

void MeleeOpponent::Attack(MeleeFighter& self) {
    const MeleeDifficulty& s = Settings();
    // For rolls from 0 to 1 the wait is 0.75 to 1.25 times the setting: 2 s becomes 1.5 to 2.5 s.
    _cooldown = s.attackCooldown * (0.75f + 0.5f * Roll());
    if (Roll() < s.heavyChance) {
        // Left set from an earlier light attack, this would make Update press LightAttack during
        // the heavy swing.
        _comboGoesOn = false;
        self.HeavyAttack();
        return;
    }
    _comboGoesOn = Roll() < s.comboChance;
    self.LightAttack();
}

void MeleeOpponent::Move(MeleeFighter& target, float dt) {
    const MeleeDifficulty& s = Settings();
    glm::vec3 toTarget = Flat(target.GetTransform().Position() - GetTransform().Position());
    float distance = glm::length(toTarget);
    // Standing on the target gives no direction, and dividing by the distance would spoil the
    // position.
    if (distance < 1e-4f)
        return;
    glm::vec3 forward = toTarget / distance;
    glm::vec3 side{forward.z, 0.0f, -forward.x};
    glm::vec3 velocity{0.0f};
    if (distance > s.attackRange) {
        velocity = forward * s.moveSpeed;
    } else {
        _circleTime -= dt;
        if (_circleTime <= 0.0f) {
            _circleSign = Roll() < 0.5f ? -1.0f : 1.0f;
            _circleTime = 0.6f + 0.8f * Roll();
        }
        // It keeps to its side of the ring: drifted too far round, it circles back.
        if (_home == glm::vec3(0.0f))
            _home = -forward;
        // 0.9 is the cosine of about 26 degrees. Beyond that the sign is chosen each frame to lead
        // back toward _home, overriding the random one.
        if (glm::dot(-forward, _home) < kMostDrift)
            _circleSign = glm::dot(side, _home) >= 0.0f ? 1.0f : -1.0f;
        velocity = side * (s.circleSpeed * _circleSign);
        // With a range of 2 it backs off below 1.4, edges in above 1.8, and only circles between.
        if (distance < s.attackRange * kTooClose)
            velocity -= forward * s.moveSpeed * 0.5f;
        else if (distance > s.attackRange * kCircleAt)
            velocity += forward * s.moveSpeed * 0.25f;
    }
    GetTransform().Translate(velocity * dt);
}

} // namespace engine
