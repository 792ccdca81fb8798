/*
 * Drives one fighter as a state machine: Ready leads to Attacking or Blocking, a hit that gets
 * past the guard to Stunned, and the loss of all health to Down, which nothing here leaves.
 * StartAttack fires the animator trigger; the animation's events come back as HitStart, HitEnd and
 * AttackEnd, and meanwhile Strike, run from LateUpdate, calls TakeHit on the opponents that the
 * live volumes touch. Update runs the timers and the one push that lunge and knockback share.
 */
#include "engine/thirdperson/MeleeFighter.h"

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/serialize/Instantiate.h"
#include "engine/serialize/Reflect.h"
#include "engine/thirdperson/MeleeArena.h"
#include "engine/thirdperson/MeleeHitVolume.h"
#include "engine/thirdperson/ThirdPersonController.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {
namespace {

// A swing whose state never says it ended (a controller without the event)
// ends after this long.
constexpr float kLongestSwing = 3.0f;
// A blocked hit pushes back by this part of the knockback.
constexpr float kBlockedPush = 0.4f;
// Knockback is spread over this long.
constexpr float kPushSeconds = 0.15f;
// A lunge stops this far short of the target's body.
constexpr float kLungeMargin = 0.25f;
// The guard covers what comes from in front: cosine of the half angle.
constexpr float kGuardCone = 0.2f;

float YawOf(glm::vec3 d) {
    return glm::degrees(std::atan2(d.x, d.z));
}

glm::vec3 Flat(glm::vec3 v) {
    return {v.x, 0.0f, v.z};
}

} // namespace

void MeleeFighter::Reflect(TypeBuilder<MeleeFighter>& t) {
    t.Field("team", &MeleeFighter::team)
        .Field("maxHealth", &MeleeFighter::maxHealth)
        .Field("lightAttacks", &MeleeFighter::lightAttacks)
        .Field("heavyAttack", &MeleeFighter::heavyAttack)
        .Field("comboWindow", &MeleeFighter::comboWindow)
        .Field("blockDamageFactor", &MeleeFighter::blockDamageFactor)
        .Field("minBlockTime", &MeleeFighter::minBlockTime)
        .Field("hitStun", &MeleeFighter::hitStun)
        .Field("knockback", &MeleeFighter::knockback)
        .Field("lunge", &MeleeFighter::lunge)
        .Field("bodyRadius", &MeleeFighter::bodyRadius)
        .Field("bodyHeight", &MeleeFighter::bodyHeight)
        .Field("turnSpeed", &MeleeFighter::turnSpeed)
        .Field("engageDistance", &MeleeFighter::engageDistance)
        .Field("damageScale", &MeleeFighter::damageScale)
        .Field("engaged", &MeleeFighter::engaged)
        .Field("hitEffect", &MeleeFighter::hitEffect)
        .Field("onHit", &MeleeFighter::onHit)
        .Field("onKnockedDown", &MeleeFighter::onKnockedDown)
        .Method("LightAttack", &MeleeFighter::LightAttack)
        .Method("HeavyAttack", &MeleeFighter::HeavyAttack)
        .Method("SetBlocking", &MeleeFighter::SetBlocking)
        .Method("SetEngaged", &MeleeFighter::SetEngaged)
        .Method("Celebrate", &MeleeFighter::Celebrate)
        .Method("HitStart", &MeleeFighter::HitStart)
        .Method("HitEnd", &MeleeFighter::HitEnd)
        .Method("AttackEnd", &MeleeFighter::AttackEnd);
}

void MeleeFighter::Awake() {
    _health = maxHealth;
    _animator = GetComponent<Animator>();
    _controller = GetComponent<ThirdPersonController>();
    if (lightAttacks.size() > 3) {
        Log::Error("MeleeFighter: on '{}', a combo has at most three light attacks; the rest are left out",
                   GetGameObject()->name);
        lightAttacks.resize(3);
    }
}

void MeleeFighter::OnEnable() {
    MeleeArena::Get().Add(*this);
    SetTrigger("Fight");
    ApplyControllerFlags();
}

void MeleeFighter::OnDisable() {
    MeleeArena::Get().Remove(*this);
    CloseVolumes();
}

void MeleeFighter::SetTrigger(const char* name) {
    if (Animator* a = _animator.Get())
        a->SetTrigger(name);
}

// Has to run after every change of _state or engaged, or the controller goes on moving, or
// standing still, by the old state.
void MeleeFighter::ApplyControllerFlags() {
    if (ThirdPersonController* c = _controller.Get()) {
        c->stopMoving = !engaged || _state != State::Ready;
        c->lockRotation = true; // the fighter faces its opponent itself
    }
}

// Only sets the number: 0 here knocks nobody down and a refill raises nobody, as TakeHit is what
// changes the state. maxHealth must not be negative, or the bounds of the clamp cross.
void MeleeFighter::SetHealth(float value) {
    _health = std::clamp(value, 0.0f, maxHealth);
}

void MeleeFighter::SetEngaged(bool value) {
    engaged = value;
    if (!engaged) {
        // An unfinished swing is dropped together with its buffered step, and later events of its
        // animation find no attack to act on.
        if (_state == State::Attacking)
            EndAttack();
        if (_state == State::Blocking) {
            _state = State::Ready;
            if (Animator* a = _animator.Get())
                a->SetBool(BlockingParameter, false);
        }
    }
    ApplyControllerFlags();
}

void MeleeFighter::Celebrate() {
    SetEngaged(false);
    if (_state != State::Down)
        SetTrigger("Victory");
}

// Only the nearest standing opponent is considered. Height counts in choosing it but not for
// engageDistance.
MeleeFighter* MeleeFighter::Target() const {
    MeleeFighter* target = MeleeArena::Get().NearestOpponent(*this);
    if (!target)
        return nullptr;
    glm::vec3 d = Flat(target->GetTransform().Position() - GetTransform().Position());
    return glm::length(d) <= engageDistance ? target : nullptr;
}

void MeleeFighter::LightAttack() {
    if (!engaged || lightAttacks.empty())
        return;
    if (_state == State::Attacking) {
        // Pressed during a swing: the next step follows it.
        if (_lightSwing && _comboStep + 1 < int(lightAttacks.size()))
            _buffered = true;
        return;
    }
    if (_state != State::Ready)
        return;
    // A press within comboWindow after a light swing goes on with the combo. With three attacks,
    // step 0 leads to 1 and 1 to 2; after 2 the check 3 < 3 fails and the combo starts again at 0.
    bool chains = _lightSwing && _sinceAttack <= comboWindow && _comboStep + 1 < int(lightAttacks.size());
    int step = chains ? _comboStep + 1 : 0;
    StartAttack(lightAttacks[size_t(step)], true, step);
}

void MeleeFighter::HeavyAttack() {
    if (!engaged || _state != State::Ready || heavyAttack.trigger.empty())
        return;
    StartAttack(heavyAttack, false, -1);
}

void MeleeFighter::StartAttack(const MeleeAttack& attack, bool light, int step) {
    _state = State::Attacking;
    _attack = attack;
    _lightSwing = light;
    _comboStep = step;
    _buffered = false;
    _attackTime = 0.0f;
    ++_swing;
    _struck.clear();
    CloseVolumes();
    FaceTarget(0.0f, true);
    Lunge();
    SetTrigger(attack.trigger.c_str());
    ApplyControllerFlags();
}

void MeleeFighter::Lunge() {
    MeleeFighter* target = Target();
    if (!target || lunge <= 0.0f)
        return;
    glm::vec3 d = Flat(target->GetTransform().Position() - GetTransform().Position());
    // With 1.5 between the centres and radii of 0.4, 1.5 - 0.8 - 0.25 leaves room for 0.45: a
    // lunge of 0.3 is made in full, one of 0.6 is cut to 0.45.
    float room = glm::length(d) - (bodyRadius + target->bodyRadius) - kLungeMargin;
    if (room <= 0.0f)
        return;
    _push = glm::normalize(d) * (std::min(lunge, room) / kPushSeconds);
}

void MeleeFighter::HitStart(std::string volumeName) {
    // The animation can play on after a hit has cut its swing short; its events must not open a
    // volume then.
    if (_state != State::Attacking)
        return;
    MeleeHitVolume* volume = VolumeNamed(volumeName);
    if (!volume) {
        Log::Error("MeleeFighter: '{}' has no hit volume '{}'", GetGameObject()->name, volumeName);
        return;
    }
    volume->SetLive(true);
    _live.emplace_back(volume);
}

void MeleeFighter::HitEnd() {
    CloseVolumes();
}

void MeleeFighter::AttackEnd() {
    if (_state != State::Attacking)
        return;
    // Read before EndAttack clears it. EndAttack also sets _sinceAttack to 0, so LightAttack finds
    // the combo window open and takes the next step.
    bool next = _buffered;
    EndAttack();
    if (next)
        LightAttack();
}

void MeleeFighter::EndAttack() {
    CloseVolumes();
    _state = State::Ready;
    _buffered = false;
    _sinceAttack = 0.0f;
    ApplyControllerFlags();
}

void MeleeFighter::CloseVolumes() {
    for (const Ref<MeleeHitVolume>& v : _live)
        if (MeleeHitVolume* volume = v.Get())
            volume->SetLive(false);
    _live.clear();
}

MeleeHitVolume* MeleeFighter::VolumeNamed(const std::string& name) const {
    for (MeleeHitVolume* v : GetGameObject()->GetComponentsInChildren<MeleeHitVolume>(true))
        if (v->GetGameObject()->name == name)
            return v;
    return nullptr;
}

// Raising the guard works from Ready only, so a call made during a swing or a stun has to be
// repeated once that is over. Letting go is only noted here; Update lowers the guard when
// minBlockTime has passed.
void MeleeFighter::SetBlocking(bool blocking) {
    _blockHeld = blocking;
    if (!blocking || !engaged || _state != State::Ready)
        return;
    _state = State::Blocking;
    _stateTime = 0.0f;
    if (Animator* a = _animator.Get()) {
        a->SetBool(BlockingParameter, true);
        a->SetTrigger("Block");
    }
    ApplyControllerFlags();
}

// The body is an upright capsule, and nearest is the point on its inner segment closest to the
// sphere. With radius 0.3 and height 1.8 the segment runs from 0.3 to 1.5 above the feet; a sphere
// of 0.15 at height 1.2 and 0.4 to the side touches, as 0.4 <= 0.45.
bool MeleeFighter::Touches(glm::vec3 center, float radius) const {
    glm::vec3 base = GetTransform().Position();
    float low = base.y + bodyRadius;
    // For a body lower than twice its radius the segment shrinks to a point, since clamp needs low
    // <= high.
    float high = base.y + std::max(bodyHeight - bodyRadius, bodyRadius);
    glm::vec3 nearest{base.x, std::clamp(center.y, low, high), base.z};
    return glm::distance(center, nearest) <= radius + bodyRadius;
}

float MeleeFighter::TakeHit(MeleeFighter& attacker, float damage, glm::vec3 point) {
    if (_state == State::Down || damage <= 0.0f)
        return 0.0f;
    glm::vec3 toAttacker = Flat(attacker.GetTransform().Position() - GetTransform().Position());
    glm::vec3 forward = Flat(GetTransform().Forward());
    // An attacker 60 degrees off the front gives 0.5 and is blocked; one at 90 degrees gives 0 and
    // is not. An attacker on the same spot has no direction, so its hit is not blocked.
    bool blocked = _state == State::Blocking && glm::length(toAttacker) > 1e-4f &&
                   glm::dot(glm::normalize(forward), glm::normalize(toAttacker)) >= kGuardCone;
    float dealt = blocked ? damage * blockDamageFactor : damage;
    _health = std::max(0.0f, _health - dealt);
    glm::vec3 away = glm::length(toAttacker) > 1e-4f ? -glm::normalize(toAttacker) : -forward;
    // Replaces any push under way, so a hit also stops a lunge. A knockback of 0.6 gives a speed
    // of 4, or 1.6 when blocked.
    _push = away * (knockback * (blocked ? kBlockedPush : 1.0f) / kPushSeconds);
    if (hitEffect)
        Instantiate(hitEffect.Get(), point, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    // A blocked hit can knock down too. If health is left, a blocked hit keeps the guard up, while
    // an open one cuts a swing short and restarts a stun already running.
    if (_health <= 0.0f) {
        KnockDown();
    } else if (!blocked) {
        if (_state == State::Attacking)
            EndAttack();
        if (Animator* a = _animator.Get())
            a->SetBool(BlockingParameter, false);
        _state = State::Stunned;
        _stateTime = 0.0f;
        SetTrigger("Hit");
        ApplyControllerFlags();
    }
    onHit.Invoke();
    return dealt;
}

void MeleeFighter::KnockDown() {
    CloseVolumes();
    _state = State::Down;
    _buffered = false;
    if (Animator* a = _animator.Get())
        a->SetBool(BlockingParameter, false);
    SetTrigger("KnockedDown");
    ApplyControllerFlags();
    Log::Info("MeleeFighter: {} is down", GetGameObject()->name);
    onKnockedDown.Invoke();
}

void MeleeFighter::Update() {
    const float dt = Time::DeltaTime();
    _sinceAttack += dt;
    switch (_state) {
    case State::Attacking:
        _attackTime += dt;
        // Without this limit a missing AttackEnd would leave the fighter attacking for good. It is
        // logged once per fighter.
        if (_attackTime > kLongestSwing) {
            if (!_reportedStuck)
                Log::Error("MeleeFighter: on '{}', the attack '{}' never reached its AttackEnd event",
                           GetGameObject()->name, _attack.trigger);
            _reportedStuck = true;
            EndAttack();
        }
        break;
    case State::Blocking:
        _stateTime += dt;
        if (!_blockHeld && _stateTime >= minBlockTime) {
            _state = State::Ready;
            if (Animator* a = _animator.Get())
                a->SetBool(BlockingParameter, false);
            ApplyControllerFlags();
        }
        break;
    case State::Stunned:
        _stateTime += dt;
        if (_stateTime >= hitStun) {
            _state = State::Ready;
            ApplyControllerFlags();
        }
        break;
    case State::Ready:
    case State::Down:
        break;
    }
    if (_push != glm::vec3(0.0f)) {
        GetTransform().Translate(_push * dt);
        // The push fades so that its steps add up to its first speed times kPushSeconds: with a dt
        // of 0.015 the factor is 0.9, and 0.015 / (1 - 0.9) is 0.15 seconds. The max keeps a frame
        // longer than that from reversing the push.
        _push *= std::max(0.0f, 1.0f - dt / kPushSeconds);
        if (glm::length(_push) < 0.05f)
            _push = glm::vec3(0.0f);
    }
    if (_state != State::Down && engaged)
        FaceTarget(dt, false);
    KeepApart();
}

void MeleeFighter::FaceTarget(float dt, bool snap) {
    MeleeFighter* target = Target();
    if (!target)
        return;
    glm::vec3 d = Flat(target->GetTransform().Position() - GetTransform().Position());
    if (glm::length(d) < 1e-4f)
        return;
    float want = YawOf(d);
    float now = YawOf(Flat(GetTransform().Forward()));
    // Takes the shorter way round: from -170 to 170 the difference of 340 becomes -20. With a
    // turnSpeed of 360 and a dt of 1/60 the step is 6, which gives -176.
    float delta = std::remainder(want - now, 360.0f);
    float step = turnSpeed * dt;
    float yaw = snap || std::abs(delta) <= step ? want : now + std::copysign(step, delta);
    GetTransform().SetRotation(glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0)));
}

void MeleeFighter::KeepApart() {
    // Bodies do not overlap: each fighter steps back half of the overlap.
    for (MeleeFighter* other : MeleeArena::Get().Fighters()) {
        if (other == this)
            continue;
        glm::vec3 d = Flat(GetTransform().Position() - other->GetTransform().Position());
        float gap = glm::length(d);
        float least = bodyRadius + other->bodyRadius;
        if (gap >= least)
            continue;
        // On the same spot there is no direction between the two, so the fighter backs away from
        // where it faces.
        glm::vec3 away = gap > 1e-4f ? d / gap : -Flat(GetTransform().Forward());
        GetTransform().Translate(away * ((least - gap) * 0.5f));
    }
}

void MeleeFighter::LateUpdate() {
    if (_state == State::Attacking && !_live.empty())
        Strike();
}

void MeleeFighter::Strike() {
    for (MeleeFighter* other : MeleeArena::Get().Fighters()) {
        if (other->team == team || other->IsDown())
            continue;
        bool already = std::any_of(_struck.begin(), _struck.end(),
                                   [&](const Ref<MeleeFighter>& f) { return f.Get() == other; });
        if (already)
            continue;
        for (const Ref<MeleeHitVolume>& v : _live) {
            MeleeHitVolume* volume = v.Get();
            if (!volume || !other->Touches(volume->WorldCenter(), volume->radius))
                continue;
            // Noted before the hit, so a volume that overlaps for several frames harms this
            // opponent once per swing.
            _struck.emplace_back(other);
            other->TakeHit(*this, _attack.damage * damageScale, volume->WorldCenter());
            // One touching volume is enough, and the hit's callbacks may have cleared _live, so
            // the loop must not go on over it.
            break;
        }
        if (_state != State::Attacking)
            return; // a callback of the hit ended this swing
    }
}

} // namespace engine
