#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/BoundEvent.h"
#include "engine/core/Ref.h"
#include "engine/serialize/Asset.h"
#include "engine/thirdperson/MeleeAttack.h"

#include <cstdint>
#include <glm/vec3.hpp>
#include <string>
#include <vector>

namespace engine {

template <class T>
class TypeBuilder;

class Animator;
class MeleeHitVolume;
class ThirdPersonController;

// A character that fights hand to hand: health, light attacks that chain into
// a combo, a heavy attack, a guard, a hit reaction and a knock-down. Input
// (MeleePlayerInput) or a computer opponent (MeleeOpponent) tells it what to
// do; its animator's states tell it, through animation events, when a swing's
// hit volumes are live (HitStart, HitEnd) and when the swing is over
// (AttackEnd). A live volume strikes each opponent at most once per swing.
// While engaged it turns to face the nearest opponent and owns its
// third-person controller's stop and turn flags; disengaged, it stands still.
class MeleeFighter final : public Behaviour {
public:
    enum class State { Ready, Attacking, Blocking, Stunned, Down };

    int team = 0; // fighters of other teams are opponents
    float maxHealth = 100.0f;
    std::vector<MeleeAttack> lightAttacks; // the combo's steps, up to three
    MeleeAttack heavyAttack;
    float comboWindow = 0.6f;        // seconds after a light attack in which the next one chains
    float blockDamageFactor = 0.25f; // a blocked hit deals this much of its damage
    float minBlockTime = 0.4f;       // a tap of the guard holds it this long
    float hitStun = 0.45f;           // seconds a clean hit stops it
    float knockback = 0.2f;          // metres a clean hit pushes it back
    float lunge = 0.15f;             // metres an attack steps in toward a target out of reach
    float bodyRadius = 0.3f;         // its body, a standing capsule, for hits and spacing
    float bodyHeight = 1.7f;
    float turnSpeed = 720.0f;    // degrees per second toward the opponent
    float engageDistance = 8.0f; // it faces an opponent nearer than this
    float damageScale = 1.0f;    // its attacks' damage times this
    bool engaged = true;         // fights; otherwise it stands still
    Prefab hitEffect;            // shown where a hit lands, may be empty
    BoundEvent onHit;            // it was hit (blocked or not)
    BoundEvent onKnockedDown;

    static constexpr const char* BlockingParameter = "Blocking";

    static void Reflect(TypeBuilder<MeleeFighter>& t);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void LateUpdate() override;

    void LightAttack();
    void HeavyAttack();
    // Holds the guard up while true; a release keeps it at least minBlockTime.
    void SetBlocking(bool blocking);
    void SetEngaged(bool value);
    // The fight is won: it stops and celebrates.
    void Celebrate();

    // Animation events of the attack states.
    void HitStart(std::string volumeName);
    void HitEnd();
    void AttackEnd();

    // A hit from `attacker` at `point`; the damage dealt after the guard.
    float TakeHit(MeleeFighter& attacker, float damage, glm::vec3 point);

    State GetState() const { return _state; }
    bool IsDown() const { return _state == State::Down; }
    bool IsAttacking() const { return _state == State::Attacking; }
    bool IsBlocking() const { return _state == State::Blocking; }
    float Health() const { return _health; }
    void SetHealth(float value);
    // Which step of the light combo the current or latest attack is (0-based).
    int ComboStep() const { return _comboStep; }
    // Counts swings; a new number each time an attack starts.
    uint32_t SwingCount() const { return _swing; }
    // The standing opponent it faces, or null.
    MeleeFighter* Target() const;
    // The point of its body capsule nearest to `p`, and whether a sphere there touches it.
    bool Touches(glm::vec3 center, float radius) const;

private:
    void StartAttack(const MeleeAttack& attack, bool light, int step);
    void EndAttack();
    void Lunge();
    void CloseVolumes();
    void FaceTarget(float dt, bool snap);
    void KeepApart();
    void Strike();
    void KnockDown();
    void SetTrigger(const char* name);
    void ApplyControllerFlags();
    MeleeHitVolume* VolumeNamed(const std::string& name) const;

    State _state = State::Ready;
    float _health = 100.0f;
    MeleeAttack _attack; // the current swing
    bool _lightSwing = false;
    int _comboStep = -1;
    bool _buffered = false;    // a light press during the swing, for the next step
    float _sinceAttack = 1e9f; // seconds since the latest attack ended
    float _attackTime = 0.0f;  // seconds into the current swing
    float _stateTime = 0.0f;   // seconds in the guard or the stun
    bool _blockHeld = false;
    uint32_t _swing = 0;
    std::vector<Ref<MeleeFighter>> _struck; // hit by this swing
    std::vector<Ref<MeleeHitVolume>> _live;
    glm::vec3 _push{0.0f}; // metres per second of knockback still to apply
    Ref<Animator> _animator;
    Ref<ThirdPersonController> _controller;
    bool _reportedStuck = false;
};

} // namespace engine
