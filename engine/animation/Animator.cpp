#include "engine/animation/Animator.h"

#include "engine/animation/AnimatorIKHandler.h"
#include "engine/animation/AnimatorSystem.h"
#include "engine/animation/StateBehaviourTypes.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace engine {
namespace {

constexpr int kMaxPendingRounds = 16;

// Whether some component of the object takes this method with this value.
bool HasReceiver(const GameObject& go, const std::string& method, const Value& value) {
    ValueKind have = KindOf(value);
    for (auto& c : go.Components()) {
        if (!c->IsAlive())
            continue;
        const TypeInfo* type = TypeRegistry::TypeOf(*c);
        const MethodInfo* m = type ? type->FindMethod(method) : nullptr;
        if (m && (m->argument == ValueKind::None || m->argument == have ||
                  (m->argument == ValueKind::Float && have == ValueKind::Int)))
            return true;
    }
    return false;
}

template <class F>
void Guarded(const std::string& where, const char* what, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Log::Error("Animator on '{}': {} failed: {}", where, what, e.what());
    }
}

} // namespace

// Holds state changes asked for from inside the animator's own callbacks
// until they return; then applies them in order.
class Animator::Busy {
public:
    explicit Busy(Animator& a) : _a(a) { ++_a._busy; }
    ~Busy() {
        if (--_a._busy == 0 && !_a._pending.empty())
            _a.RunPending();
    }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

private:
    Animator& _a;
};

Animator::Animator(const Animator& other)
    : Behaviour(other), controller(other.controller), speed(other.speed), ikPass(other.ikPass) {}

Animator::~Animator() = default;

void Animator::Reflect(TypeBuilder<Animator>& t) {
    t.Field("controller", &Animator::controller)
        .Field("speed", &Animator::speed)
        .Field("ikPass", &Animator::ikPass)
        .Method("Play", &Animator::Play)
        .Method("SetTrigger", &Animator::SetTrigger)
        .Method("ResetTrigger", &Animator::ResetTrigger);
}

void Animator::OnEnable() {
    World::Current().Service<AnimatorSystem>().Add(*this);
    // Back on after being switched off: the controller starts over in its
    // default state with its default parameters. Switching off is not leaving
    // a state, so the state it was in gets no exit call.
    if (_wasDisabled && _ctrl && !_busy) {
        Busy busy(*this);
        _ctrl = nullptr;
        Bind();
    }
    _wasDisabled = false;
}

void Animator::OnDisable() {
    _ik.RestorePose();
    World::Current().Service<AnimatorSystem>().Remove(*this);
    _wasDisabled = true;
}

const std::string& Animator::ObjectName() const {
    static const std::string none;
    return GetGameObject() ? GetGameObject()->name : none;
}

void Animator::ReportOnce(const std::string& text) {
    if (_reported.insert(text).second)
        Log::Error("Animator on '{}': {}", ObjectName(), text);
}

// ---- controller -------------------------------------------------------------

void Animator::SetController(AssetRef<AnimatorController> asset) {
    if (_busy) {
        Enqueue({Request::Rebind, -1, 0.0f, std::move(asset)});
        return;
    }
    Busy busy(*this);
    controller = std::move(asset);
    Bind();
}

void Animator::SetController(std::shared_ptr<AnimatorController> asset) {
    SetController(AssetRef<AnimatorController>{"", std::move(asset)});
}

const AnimatorController* Animator::GetController() {
    EnsureBound();
    return _ctrl;
}

void Animator::EnsureBound() {
    if (_busy || controller.asset == _bound)
        return;
    Busy busy(*this);
    Bind();
}

void Animator::Bind() {
    if (_ctrl) {
        if (_inTransition)
            Exit(_next);
        Exit(_current);
    }
    _ctrl = nullptr;
    _params.Reset(nullptr);
    _behaviours.clear();
    _current = _next = {};
    _inTransition = false;
    _bound = controller.asset;
    if (!_bound)
        return;
    std::string error;
    if (!_bound->Prepare(error)) {
        ReportOnce("controller '" + controller.path + "' cannot play: " + error);
        return;
    }
    _ctrl = _bound.get();
    _params.Reset(_ctrl);
    _behaviours.resize(_ctrl->states.size());
    for (size_t i = 0; i < _ctrl->states.size(); ++i)
        for (const AnimatorController::StateBehaviour& b : _ctrl->states[i].behaviours)
            _behaviours[i].push_back(b.type->clone(*b.prototype));
    _current.state = _ctrl->DefaultStateIndex();
}

// ---- parameters -------------------------------------------------------------

AnimatorParameters::Slot* Animator::FindParam(const std::string& name, AnimatorParameterType type,
                                              const char* op) {
    EnsureBound();
    if (!_ctrl) {
        ReportOnce(std::string(op) + " without a controller");
        return nullptr;
    }
    std::string error;
    AnimatorParameters::Slot* slot = _params.Find(name, type, error);
    if (!slot)
        ReportOnce(std::string(op) + ": " + error);
    return slot;
}

void Animator::SetTrigger(const std::string& name) {
    if (AnimatorParameters::Slot* p = FindParam(name, AnimatorParameterType::Trigger, "SetTrigger"))
        p->b = true;
}

void Animator::ResetTrigger(const std::string& name) {
    if (AnimatorParameters::Slot* p = FindParam(name, AnimatorParameterType::Trigger, "ResetTrigger"))
        p->b = false;
}

void Animator::SetBool(const std::string& name, bool value) {
    if (AnimatorParameters::Slot* p = FindParam(name, AnimatorParameterType::Bool, "SetBool"))
        p->b = value;
}

bool Animator::GetBool(const std::string& name) {
    AnimatorParameters::Slot* p = FindParam(name, AnimatorParameterType::Bool, "GetBool");
    return p && p->b;
}

void Animator::SetFloat(const std::string& name, float value) {
    if (AnimatorParameters::Slot* p = FindParam(name, AnimatorParameterType::Float, "SetFloat"))
        p->f = value;
}

float Animator::GetFloat(const std::string& name) {
    AnimatorParameters::Slot* p = FindParam(name, AnimatorParameterType::Float, "GetFloat");
    return p ? p->f : 0.0f;
}

void Animator::SetInteger(const std::string& name, int value) {
    if (AnimatorParameters::Slot* p = FindParam(name, AnimatorParameterType::Int, "SetInteger"))
        p->i = value;
}

int Animator::GetInteger(const std::string& name) {
    AnimatorParameters::Slot* p = FindParam(name, AnimatorParameterType::Int, "GetInteger");
    return p ? p->i : 0;
}

// ---- state queries ----------------------------------------------------------

AnimatorStateInfo Animator::Info(const Playing& p) const {
    AnimatorStateInfo info;
    if (!_ctrl || p.state < 0)
        return info;
    const AnimatorController::State& s = _ctrl->states[size_t(p.state)];
    info.name = s.name;
    info.normalizedTime = float(p.time);
    info.length = s.length;
    info.speed = s.speed;
    info.loop = s.loop;
    return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int /*layer*/) {
    EnsureBound();
    return Info(_current);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int /*layer*/) {
    EnsureBound();
    return _inTransition ? Info(_next) : AnimatorStateInfo{};
}

bool Animator::IsInTransition(int /*layer*/) {
    EnsureBound();
    return _inTransition;
}

float Animator::GetTransitionProgress(int /*layer*/) {
    EnsureBound();
    if (!_inTransition)
        return 0.0f;
    return float(std::clamp(_transitionElapsed / _transitionDuration, 0.0, 1.0));
}

bool Animator::HasState(const std::string& stateName) {
    EnsureBound();
    return _ctrl && _ctrl->FindState(stateName) >= 0;
}

// ---- playing by name --------------------------------------------------------

void Animator::Play(const std::string& stateName) {
    Play(stateName, 0.0f);
}

void Animator::Play(const std::string& stateName, float normalizedTime) {
    EnsureBound();
    int state = _ctrl ? _ctrl->FindState(stateName) : -1;
    if (state < 0) {
        ReportOnce(_ctrl ? "no state '" + stateName + "' to play" : "Play without a controller");
        return;
    }
    Enqueue({Request::PlayState, state, std::max(normalizedTime, 0.0f), {}});
}

void Animator::CrossFade(const std::string& stateName, float durationSeconds) {
    EnsureBound();
    int state = _ctrl ? _ctrl->FindState(stateName) : -1;
    if (state < 0) {
        ReportOnce(_ctrl ? "no state '" + stateName + "' to blend into" : "CrossFade without a controller");
        return;
    }
    Enqueue({Request::FadeTo, state, std::max(durationSeconds, 0.0f), {}});
}

void Animator::Enqueue(Request request) {
    _pending.push_back(std::move(request));
    if (!_busy)
        RunPending();
}

void Animator::RunPending() {
    Busy busy(*this);
    for (int round = 0; !_pending.empty(); ++round) {
        if (round == kMaxPendingRounds) {
            ReportOnce("state changes keep asking for more state changes; the rest are dropped");
            _pending.clear();
            break;
        }
        std::vector<Request> requests;
        requests.swap(_pending);
        for (Request& r : requests) {
            if (!IsAlive()) {
                _pending.clear();
                return;
            }
            switch (r.kind) {
            case Request::PlayState:
                DoPlay(r.state, r.value);
                break;
            case Request::FadeTo:
                if (r.value <= 0.0f)
                    DoPlay(r.state, 0.0f);
                else
                    StartTransition(r.state, r.value);
                break;
            case Request::Rebind:
                controller = std::move(r.asset);
                Bind();
                break;
            }
        }
    }
}

void Animator::DoPlay(int state, float normalizedTime) {
    if (!_ctrl || state < 0 || size_t(state) >= _ctrl->states.size())
        return; // the controller changed since the request
    if (_inTransition) {
        _inTransition = false;
        Exit(_next);
    }
    Exit(_current);
    const bool loop = _ctrl->states[size_t(state)].loop;
    _current = {};
    _current.state = state;
    _current.time = loop ? normalizedTime : std::min(normalizedTime, 1.0f);
    Enter(_current);
}

// ---- the pass ---------------------------------------------------------------

void Animator::CallBehaviours(const Playing& p,
                              void (StateMachineBehaviour::*call)(Animator&, const AnimatorStateInfo&)) {
    if (p.state < 0 || size_t(p.state) >= _behaviours.size())
        return;
    AnimatorStateInfo info = Info(p);
    for (auto& b : _behaviours[size_t(p.state)]) {
        if (!IsAlive())
            return;
        Guarded(ObjectName(), "a state behaviour", [&] { ((*b).*call)(*this, info); });
    }
}

void Animator::Enter(Playing& p) {
    p.entered = true;
    CallBehaviours(p, &StateMachineBehaviour::OnStateEnter);
}

void Animator::Exit(Playing& p) {
    if (!p.entered)
        return;
    p.entered = false;
    CallBehaviours(p, &StateMachineBehaviour::OnStateExit);
}

void Animator::Advance(float dt) {
    EnsureBound();
    if (!_ctrl || !IsAlive())
        return;
    Busy busy(*this);
    if (!_current.entered)
        Enter(_current);
    double d = std::max(double(dt), 0.0);
    Step(_current, d);
    if (_inTransition && IsAlive()) {
        Step(_next, d);
        _transitionElapsed += d;
        if (_transitionElapsed >= _transitionDuration) {
            Exit(_current);
            _current = _next;
            _next = {};
            _inTransition = false;
        }
    }
    if (!IsAlive())
        return;
    if (!_inTransition)
        EvaluateTransitions();
    CallBehaviours(_current, &StateMachineBehaviour::OnStateUpdate);
    if (_inTransition)
        CallBehaviours(_next, &StateMachineBehaviour::OnStateUpdate);
    if (IsAlive())
        RunIKPass();
}

void Animator::Step(Playing& p, double dt) {
    const AnimatorController::State& s = _ctrl->states[size_t(p.state)];
    double to = p.time + dt * s.speed / s.length;
    p.last = {p.time, s.loop ? to : std::min(to, 1.0), p.fresh};
    p.time = p.last.to;
    p.fresh = false;
    FireEvents(p.state, p.last);
}

void Animator::FireEvents(int state, const NormalizedTimeSpan& span) {
    const AnimatorController::State& s = _ctrl->states[size_t(state)];
    if (s.events.empty())
        return;
    for (size_t index : span.EventsPassed(s)) {
        if (!IsAlive() || !GetGameObject()->IsAlive())
            return;
        FireEvent(s, s.events[index]);
    }
}

void Animator::FireEvent(const AnimatorController::State& state, const AnimatorController::Event& e) {
    GameObject* go = GetGameObject();
    if (!HasReceiver(*go, e.method, e.value)) {
        ReportOnce("animation event '" + e.method + "' of state '" + state.name + "' has no receiver");
        return;
    }
    Guarded(ObjectName(), "an animation event", [&] { go->SendMessage(e.method, e.value); });
}

void Animator::EvaluateTransitions() {
    // Transitions from any state first, then the current state's, in order.
    for (int pass = 0; pass < 2; ++pass)
        for (const AnimatorController::Transition& t : _ctrl->transitions) {
            if (pass == 0 ? t.fromIndex != -1 : t.fromIndex != _current.state)
                continue;
            if (t.fromIndex == -1 && !t.canTransitionToSelf && t.toIndex == _current.state)
                continue;
            if (t.hasExitTime &&
                !_current.last.ReachesExitTime(t.exitTime, _ctrl->states[size_t(_current.state)].loop))
                continue;
            if (!_params.Hold(t))
                continue;
            _params.ConsumeTriggers(t);
            StartTransition(t.toIndex, t.duration);
            return;
        }
}

void Animator::StartTransition(int state, float duration) {
    if (!_ctrl || state < 0 || size_t(state) >= _ctrl->states.size())
        return;
    Playing into;
    into.state = state;
    if (duration <= 0.0f) {
        if (_inTransition) {
            _inTransition = false;
            Exit(_next);
        }
        Exit(_current);
        _current = into;
        Enter(_current);
        return;
    }
    if (_inTransition)
        Exit(_next);
    _next = into;
    _inTransition = true;
    _transitionElapsed = 0.0;
    _transitionDuration = duration;
    Enter(_next);
}

// ---- bones and IK -----------------------------------------------------------

Transform* Animator::GetBoneTransform(HumanBodyBones bone) {
    return GetGameObject() ? _bones.Find(GetTransform(), bone) : nullptr;
}

void Animator::SetIKPosition(AvatarIKGoal goal, glm::vec3 position) {
    _ik.GoalOf(goal).position = position;
}

void Animator::SetIKRotation(AvatarIKGoal goal, glm::quat rotation) {
    _ik.GoalOf(goal).rotation = glm::normalize(rotation);
}

void Animator::SetIKPositionWeight(AvatarIKGoal goal, float weight) {
    _ik.GoalOf(goal).positionWeight = std::clamp(weight, 0.0f, 1.0f);
}

void Animator::SetIKRotationWeight(AvatarIKGoal goal, float weight) {
    _ik.GoalOf(goal).rotationWeight = std::clamp(weight, 0.0f, 1.0f);
}

void Animator::SetIKHintPosition(AvatarIKHint hint, glm::vec3 position) {
    _ik.HintOf(hint).position = position;
}

void Animator::SetIKHintPositionWeight(AvatarIKHint hint, float weight) {
    _ik.HintOf(hint).weight = std::clamp(weight, 0.0f, 1.0f);
}

void Animator::SetLookAtPosition(glm::vec3 position) {
    _ik.lookAtPosition = position;
}

void Animator::SetLookAtWeight(float weight) {
    _ik.lookAtWeight = std::clamp(weight, 0.0f, 1.0f);
}

void Animator::RunIKPass() {
    _ik.RestorePose();
    if (!ikPass) {
        _ik.ClearWeights();
        return;
    }
    CallBehaviours(_current, &StateMachineBehaviour::OnStateIK);
    if (_inTransition)
        CallBehaviours(_next, &StateMachineBehaviour::OnStateIK);
    // Collected first: a handler may add or remove components.
    std::vector<Ref<Component>> handlers;
    for (auto& c : GetGameObject()->Components()) {
        auto* b = dynamic_cast<Behaviour*>(c.get());
        if (c->IsAlive() && dynamic_cast<AnimatorIKHandler*>(c.get()) && (!b || b->IsActiveAndEnabled()))
            handlers.emplace_back(c.get());
    }
    for (Ref<Component>& ref : handlers) {
        if (!IsAlive())
            return;
        if (auto* h = dynamic_cast<AnimatorIKHandler*>(ref.Get()))
            Guarded(ObjectName(), "OnAnimatorIK", [&] { h->OnAnimatorIK(0); });
    }
    if (IsAlive())
        _ik.Solve(*this);
}

} // namespace engine
