/*
 * Plays an AnimatorController on a game object. Advance steps each layer's states, fires their
 * events and behaviours, takes transitions, then writes the blended pose and runs the IK pass. The
 * controller is bound on first use; while _ctrl is null nothing plays. Callbacks may call back
 * into the animator, so a Busy guard counts nested work, and state or controller changes wait in
 * _pending until the outermost guard ends. This keeps _layers and the behaviours alive while code
 * further up the stack still refers to them.
 */
#include "engine/animation/Animator.h"

#include "engine/animation/AnimatorIKHandler.h"
#include "engine/animation/AnimatorSystem.h"
#include "engine/animation/StateBehaviourTypes.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/serialize/Reflect.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace engine {
namespace {

// Each round applies what the round before asked for. Two states that play each other from
// OnStateEnter would otherwise never let RunPending finish.
constexpr int kMaxPendingRounds = 16;

// Whether some component of the object takes this method with this value.
bool HasReceiver(const GameObject& go, const std::string& method, const Value& value) {
    // The value's kind takes part in the match, so a method of the right name that can't take this
    // kind doesn't count as a receiver.
    ValueKind have = KindOf(value);
    for (auto& c : go.Components()) {
        if (!c->IsAlive())
            continue;
        const TypeInfo* type = TypeRegistry::TypeOf(*c);
        if (type && type->FindMethodFor(method, have))
            return true;
    }
    return false;
}

template <class F>
void Guarded(const std::string& where, const char* what, F&& f) {
    // One failing callback is logged and the pass goes on. Exceptions not derived from
    // std::exception still get through.
    try {
        f();
    } catch (const std::exception& e) {
        Log::Error("Animator: {} on '{}' failed: {}", what, where, e.what());
    }
}

} // namespace

// Holds state changes asked for from inside the animator's own callbacks
// until they return; then applies them in order.
class Animator::Busy {
public:
    explicit Busy(Animator& a) : _a(a) { ++_a._busy; }
    // Only the outermost guard applies the waiting requests. RunPending takes a guard of its own
    // but empties the list before that guard ends, so this doesn't recurse.
    ~Busy() {
        if (--_a._busy == 0 && !_a._pending.empty())
            _a.RunPending();
    }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

private:
    Animator& _a;
};

// Copies the settings only. The copy has no bound controller, layers or waiting requests, and
// binds for itself on first use.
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
    // The clips must find their bones below the animated object as it loads.
    auto& fields = t.Info().fields;
    // Swaps the plain "controller" field for one that reads the same way and then checks bones, so
    // a clip naming a missing object fails the load instead of being reported during play.
    auto it =
        std::find_if(fields.begin(), fields.end(), [](const auto& f) { return f->name == "controller"; });
    // Refers into the field about to be replaced; its reader is copied into the new lambda before
    // the assignment drops the old field.
    const FieldCodec& plain = *(*it)->codec;
    *it = MakeField((*it)->name,
                    [read = plain.read](void* self, const JsonValue& j, LoadContext& ctx) {
                        read(self, j, ctx);
                        auto* animator = static_cast<Animator*>(self);
                        // Deferred because the objects below this one may not be loaded yet. Both
                        // the animator and the context must outlive the deferred step.
                        ctx.Defer([animator, &ctx] {
                            const AnimatorController* c = animator->controller.Get();
                            GameObject* go = animator->GetGameObject();
                            // Without a controller, an object or a prepared controller there is
                            // nothing to check here; WritePose still reports missing paths later.
                            if (!c || !go || !c->IsPrepared())
                                return;
                            std::string missing = AnimatorBinding::FirstMissing(*c, go->GetTransform());
                            if (!missing.empty())
                                ctx.Fail(missing);
                        });
                    },
                    plain.remap);
}

// The restart is skipped while busy, because Bind would replace _layers under the call that is
// still running.
void Animator::OnEnable() {
    World::Current().Service<AnimatorSystem>().Add(*this);
    // Back on after being switched off: the controller starts over in its
    // default state with its default parameters. Switching off is not leaving
    // a state, so the state it was in gets no exit call.
    if (_wasDisabled && _ctrl && !_busy) {
        Busy busy(*this);
        // Cleared first so that Bind skips its exit calls.
        _ctrl = nullptr;
        Bind();
    }
    _wasDisabled = false;
}

void Animator::OnDisable() {
    _ik.RestorePose();
    World::Current().Service<AnimatorSystem>().Remove(*this);
    // Makes the next OnEnable start over; the very first one finds it false and leaves binding to
    // first use.
    _wasDisabled = true;
}

// Returns a reference, so the case without an object needs a string that outlives the call.
const std::string& Animator::ObjectName() const {
    static const std::string none;
    return GetGameObject() ? GetGameObject()->name : none;
}

void Animator::ReportOnce(const std::string& text) {
    // The whole text is the key, so the same problem in every pass is logged once per animator,
    // while another name or layer number is logged again.
    if (_reported.insert(text).second)
        Log::Error("Animator: on '{}', {}", ObjectName(), text);
}

// ---- controller -------------------------------------------------------------

void Animator::SetController(AssetRef<AnimatorController> asset) {
    // Binding now would destroy the behaviours whose callback may be making this call. The state
    // and value in the request are unused for a rebind.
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

// May return null, when no controller is set or when it couldn't be prepared.
const AnimatorController* Animator::GetController() {
    EnsureBound();
    return _ctrl;
}

void Animator::EnsureBound() {
    // Comparing the asset itself catches a controller put straight into the field without
    // SetController. During a callback the old one stays in use.
    if (_busy || controller.asset == _bound)
        return;
    Busy busy(*this);
    Bind();
}

void Animator::Bind() {
    // The old controller must still be in place here, since the exit calls read state names and
    // lengths from it. The state being faded in leaves before the current one.
    if (_ctrl)
        for (int l = 0; l < int(_layers.size()); ++l) {
            if (_layers[size_t(l)].inTransition)
                Exit(l, _layers[size_t(l)].next);
            Exit(l, _layers[size_t(l)].current);
        }
    // Whatever refers to the old controller is dropped before _bound lets go of it.
    _ctrl = nullptr;
    _params.Reset(nullptr);
    _layers.clear();
    _binding.Unbind();
    // Recorded even if Prepare fails below, so a broken controller isn't prepared again on each
    // call.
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
    _layers.resize(size_t(_ctrl->LayerCount()));
    for (int l = 0; l < _ctrl->LayerCount(); ++l) {
        LayerRun& run = _layers[size_t(l)];
        const std::vector<AnimatorController::State>& states = _ctrl->StatesOf(l);
        // Each animator gets its own clones, so behaviours that keep data don't share it with
        // other animators on the same controller.
        run.behaviours.resize(states.size());
        for (size_t i = 0; i < states.size(); ++i)
            for (const AnimatorController::StateBehaviour& b : states[i].behaviours)
                run.behaviours[i].push_back(b.type->clone(*b.prototype));
        // Only chosen, not entered: OnStateEnter comes with the first AdvanceLayer, so merely
        // querying a fresh animator calls no behaviours.
        run.current.state = _ctrl->DefaultStateIndex(l);
        run.weight = _ctrl->DefaultLayerWeight(l);
    }
}

// Drops the links to the animated objects only; the next WritePose makes them again, and states
// and parameters carry on.
void Animator::Rebind() {
    _binding.Unbind();
}

// ---- parameters -------------------------------------------------------------

AnimatorParameters::Slot* Animator::FindParam(const std::string& name, AnimatorParameterType type,
                                              const char* op) {
    // Common to the parameter calls below: a missing controller, or a parameter that Find rejects,
    // is reported once and gives null. Setters then do nothing and getters return false or 0.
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

// The flag stays set across passes until a transition that uses it is taken, ResetTrigger clears
// it or Bind resets the parameters.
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

const AnimatorController::State& Animator::StateOf(int layer, int state) const {
    // Nothing is checked here: the controller must be bound and both indexes valid.
    return _ctrl->StatesOf(layer)[size_t(state)];
}

// The pointer leads into _layers, so it must not be kept across a call that may bind again.
Animator::LayerRun* Animator::LayerAt(int layer, const char* op) {
    EnsureBound();
    if (!_ctrl)
        return nullptr;
    if (layer < 0 || size_t(layer) >= _layers.size()) {
        ReportOnce(std::string(op) + ": no layer " + std::to_string(layer));
        return nullptr;
    }
    return &_layers[size_t(layer)];
}

double Animator::LengthOf(int layer, int state) const {
    const AnimatorController::State& s = StateOf(layer, state);
    if (s.blend.clips.empty())
        return s.length;
    // A blend lasts as long as its clips, mixed as their poses are.
    const auto span = s.blend.At(_params.FloatAt(s.blend.parameterIndex));
    // With clips of 1.0 s and 0.6 s and a parameter halfway between them the state lasts 0.8 s, so
    // moving the parameter also changes how fast normalized time runs.
    const float a = s.blend.clips[span.from].clip->length, b = s.blend.clips[span.to].clip->length;
    return a + (b - a) * span.t;
}

AnimatorStateInfo Animator::Info(int layer, const Playing& p) const {
    AnimatorStateInfo info;
    info.layer = layer;
    // Without a state to describe, only the layer number is filled in.
    if (!_ctrl || p.state < 0)
        return info;
    const AnimatorController::State& s = StateOf(layer, p.state);
    info.name = s.name;
    info.normalizedTime = float(p.time);
    info.length = float(LengthOf(layer, p.state));
    info.speed = s.speed;
    info.loop = s.loop;
    return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) {
    LayerRun* run = LayerAt(layer, "GetCurrentAnimatorStateInfo");
    return run ? Info(layer, run->current) : AnimatorStateInfo{};
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) {
    LayerRun* run = LayerAt(layer, "GetNextAnimatorStateInfo");
    return run && run->inTransition ? Info(layer, run->next) : AnimatorStateInfo{};
}

bool Animator::IsInTransition(int layer) {
    LayerRun* run = LayerAt(layer, "IsInTransition");
    return run && run->inTransition;
}

float Animator::GetTransitionProgress(int layer) {
    LayerRun* run = LayerAt(layer, "GetTransitionProgress");
    if (!run || !run->inTransition)
        return 0.0f;
    // The division holds because StartTransition switches at once for a duration of zero or less,
    // so a running fade has one above zero.
    return float(std::clamp(run->elapsed / run->duration, 0.0, 1.0));
}

bool Animator::HasState(const std::string& stateName) {
    EnsureBound();
    return _ctrl && _ctrl->FindState(stateName) >= 0;
}

int Animator::GetLayerCount() {
    EnsureBound();
    return int(_layers.size());
}

int Animator::GetLayerIndex(const std::string& layerName) {
    EnsureBound();
    return _ctrl ? _ctrl->FindLayer(layerName) : -1;
}

float Animator::GetLayerWeight(int layer) {
    LayerRun* run = LayerAt(layer, "GetLayerWeight");
    return run ? run->weight : 0.0f;
}

void Animator::SetLayerWeight(int layer, float weight) {
    // The base layer keeps weight 1 whatever is asked.
    if (LayerRun* run = LayerAt(layer, "SetLayerWeight"))
        run->weight = layer == 0 ? 1.0f : std::clamp(weight, 0.0f, 1.0f);
}

// ---- playing by name --------------------------------------------------------

void Animator::Play(const std::string& stateName) {
    Play(stateName, 0, 0.0f);
}

void Animator::Play(const std::string& stateName, float normalizedTime) {
    Play(stateName, 0, normalizedTime);
}

void Animator::Play(const std::string& stateName, int layer, float normalizedTime) {
    // Bound before the lookup, since a state index only has meaning for the controller it was
    // found in.
    EnsureBound();
    int state = _ctrl ? _ctrl->FindState(stateName, layer) : -1;
    if (state < 0) {
        ReportOnce(_ctrl ? "no state '" + stateName + "' to play" : "Play without a controller");
        return;
    }
    // Negative start times are raised to 0.
    Enqueue({Request::PlayState, state, std::max(normalizedTime, 0.0f), {}, layer});
}

void Animator::CrossFade(const std::string& stateName, float durationSeconds, int layer) {
    EnsureBound();
    int state = _ctrl ? _ctrl->FindState(stateName, layer) : -1;
    if (state < 0) {
        ReportOnce(_ctrl ? "no state '" + stateName + "' to blend into" : "CrossFade without a controller");
        return;
    }
    // A duration of zero or less becomes 0, which RunPending carries out as a plain Play from the
    // start.
    Enqueue({Request::FadeTo, state, std::max(durationSeconds, 0.0f), {}, layer});
}

void Animator::Enqueue(Request request) {
    // Outside callbacks the request is carried out before this returns; inside one it waits until
    // the outermost guard ends.
    _pending.push_back(std::move(request));
    if (!_busy)
        RunPending();
}

void Animator::RunPending() {
    // Held so that requests made by the enter and exit calls below join _pending instead of
    // nesting another RunPending.
    Busy busy(*this);
    for (int round = 0; !_pending.empty(); ++round) {
        if (round == kMaxPendingRounds) {
            ReportOnce("state changes keep asking for more state changes; the rest are dropped");
            _pending.clear();
            break;
        }
        std::vector<Request> requests;
        // The batch is moved out first, because callbacks may add to _pending while the loop runs.
        requests.swap(_pending);
        for (Request& r : requests) {
            // An earlier request's callback may have destroyed this component; what is left is
            // dropped.
            if (!IsAlive()) {
                _pending.clear();
                return;
            }
            switch (r.kind) {
            case Request::PlayState:
                DoPlay(r.layer, r.state, r.value);
                break;
            case Request::FadeTo:
                if (r.value <= 0.0f)
                    DoPlay(r.layer, r.state, 0.0f);
                else
                    StartTransition(r.layer, r.state, r.value);
                break;
            case Request::Rebind:
                controller = std::move(r.asset);
                Bind();
                break;
            }
        }
    }
}

void Animator::DoPlay(int layer, int state, float normalizedTime) {
    if (!_ctrl || layer < 0 || size_t(layer) >= _layers.size() || state < 0 ||
        size_t(state) >= _ctrl->StatesOf(layer).size())
        return; // the controller changed since the request
    LayerRun& run = _layers[size_t(layer)];
    // Everything entered is left before the new state is entered, the incoming state first.
    // Playing the current state again therefore also runs its exit and enter calls.
    if (run.inTransition) {
        run.inTransition = false;
        Exit(layer, run.next);
    }
    run.fromSnapshot = false;
    Exit(layer, run.current);
    const bool loop = StateOf(layer, state).loop;
    run.current = {};
    run.current.state = state;
    // A looping state keeps whole laps, so 2.25 starts a quarter into the third; any other state
    // stops at its end, 1.
    run.current.time = loop ? normalizedTime : std::min(normalizedTime, 1.0f);
    Enter(layer, run.current);
}

// ---- the pass ---------------------------------------------------------------

void Animator::CallBehaviours(int layer, const Playing& p,
                              void (StateMachineBehaviour::*call)(Animator&, const AnimatorStateInfo&)) {
    // Callers hold a Busy guard, so the behaviour list can't be replaced while it is walked.
    if (size_t(layer) >= _layers.size() || p.state < 0 ||
        size_t(p.state) >= _layers[size_t(layer)].behaviours.size())
        return;
    // Taken once, so the behaviours of a state see the same time even if one of them changes a
    // parameter.
    AnimatorStateInfo info = Info(layer, p);
    for (auto& b : _layers[size_t(layer)].behaviours[size_t(p.state)]) {
        if (!IsAlive())
            return;
        Guarded(ObjectName(), "a state behaviour", [&] { ((*b).*call)(*this, info); });
    }
}

void Animator::Enter(int layer, Playing& p) {
    p.entered = true;
    CallBehaviours(layer, p, &StateMachineBehaviour::OnStateEnter);
}

void Animator::Exit(int layer, Playing& p) {
    // A state that was bound but never entered gets no exit call. Clearing the flag before the
    // calls keeps a state from being left twice.
    if (!p.entered)
        return;
    p.entered = false;
    CallBehaviours(layer, p, &StateMachineBehaviour::OnStateExit);
}

void Animator::Advance(float dt) {
    EnsureBound();
    if (!_ctrl || !IsAlive())
        return;
    // State changes asked for during the pass are applied when this guard ends, after the pose and
    // IK are done, and so show in the next pass.
    Busy busy(*this);
    // Negative steps count as zero.
    double d = std::max(double(dt), 0.0);
    // Checked again for each layer, because events and behaviours of the previous one may have
    // destroyed the animator.
    for (int l = 0; l < int(_layers.size()) && IsAlive() && _ctrl; ++l)
        AdvanceLayer(l, d);
    if (!IsAlive() || !_ctrl)
        return;
    WritePose();
    RunIKPass();
}

void Animator::AdvanceLayer(int layer, double d) {
    LayerRun& run = _layers[size_t(layer)];
    // True on the first pass after Bind, which picks a state without entering it.
    if (!run.current.entered)
        Enter(layer, run.current);
    Step(layer, run.current, d);
    if (run.inTransition && IsAlive()) {
        // Both states keep moving during a fade. With a duration of 0.25 s and steps of 0.1 s the
        // fade ends on the third step.
        Step(layer, run.next, d);
        run.elapsed += d;
        if (run.elapsed >= run.duration) {
            Exit(layer, run.current);
            // The incoming state was entered when the fade began, so it moves over with its time
            // and entered flag and gets no second enter call.
            run.current = run.next;
            run.next = {};
            run.inTransition = false;
            run.fromSnapshot = false;
        }
    }
    if (!IsAlive())
        return;
    // The controller's own transitions wait while a fade runs; only Play, CrossFade or a new
    // controller can cut it short. A fade that ended just above is followed up in the same pass.
    if (!run.inTransition)
        EvaluateTransitions(layer);
    // Comes after the transitions, so a state entered in this pass gets its first update right
    // away.
    CallBehaviours(layer, run.current, &StateMachineBehaviour::OnStateUpdate);
    if (run.inTransition)
        CallBehaviours(layer, run.next, &StateMachineBehaviour::OnStateUpdate);
}

void Animator::Step(int layer, Playing& p, double dt) {
    const AnimatorController::State& s = StateOf(layer, p.state);
    // Time is counted in laps of the state: 0.1 s at speed 2 in a 0.5 s state adds 0.4.
    double to = p.time + dt * s.speed / LengthOf(layer, p.state);
    // A looping state counts on past 1, so the span shows how many laps a long step covered. The
    // fresh flag marks the first step after entering.
    p.last = {p.time, s.loop ? to : std::min(to, 1.0), p.fresh};
    // Moved on before the events fire, so a handler that asks for the state's info sees the new
    // time.
    p.time = p.last.to;
    p.fresh = false;
    FireEvents(layer, p.state, p.last);
}

void Animator::FireEvents(int layer, int state, const NormalizedTimeSpan& span) {
    const AnimatorController::State& s = StateOf(layer, state);
    if (s.events.empty())
        return;
    for (size_t index : span.EventsPassed(s)) {
        // A handler may destroy the animator or its object; the remaining events are dropped. A
        // change of controller is only queued, so `s` stays valid through the loop.
        if (!IsAlive() || !GetGameObject()->IsAlive())
            return;
        FireEvent(s, s.events[index]);
    }
}

void Animator::FireEvent(const AnimatorController::State& state, const AnimatorController::Event& e) {
    GameObject* go = GetGameObject();
    // Checked first so that an event nobody takes is reported once, with its state, rather than
    // passing unnoticed.
    if (!HasReceiver(*go, e.method, e.value)) {
        ReportOnce("animation event '" + e.method + "' of state '" + state.name + "' has no receiver");
        return;
    }
    Guarded(ObjectName(), "an animation event", [&] { go->SendMessage(e.method, e.value); });
}

void Animator::EvaluateTransitions(int layer) {
    const LayerRun& run = _layers[size_t(layer)];
    const std::vector<AnimatorController::Transition>& transitions = _ctrl->TransitionsOf(layer);
    // Transitions from any state first, then the current state's, in order.
    for (int pass = 0; pass < 2; ++pass)
        for (const AnimatorController::Transition& t : transitions) {
            // A fromIndex of -1 marks a transition from any state. The first one that passes the
            // tests wins, and at most one starts per call.
            if (pass == 0 ? t.fromIndex != -1 : t.fromIndex != run.current.state)
                continue;
            // Without this, a condition that stays true would restart the current state again and
            // again.
            if (t.fromIndex == -1 && !t.canTransitionToSelf && t.toIndex == run.current.state)
                continue;
            // Judged on the whole span of the last step, so an exit time that falls between two
            // frames isn't missed.
            if (t.hasExitTime &&
                !run.current.last.ReachesExitTime(t.exitTime, StateOf(layer, run.current.state).loop))
                continue;
            if (!_params.Hold(t))
                continue;
            // Used up only now that the transition is certain; one that failed a test leaves its
            // triggers set for others.
            _params.ConsumeTriggers(t);
            StartTransition(layer, t.toIndex, t.duration);
            return;
        }
}

void Animator::StartTransition(int layer, int state, float duration) {
    if (!_ctrl || layer < 0 || size_t(layer) >= _layers.size() || state < 0 ||
        size_t(state) >= _ctrl->StatesOf(layer).size())
        return;
    LayerRun& run = _layers[size_t(layer)];
    Playing into;
    into.state = state;
    // No time to fade: leave what is playing, incoming state first, and enter the new state at
    // once.
    if (duration <= 0.0f) {
        if (run.inTransition) {
            run.inTransition = false;
            Exit(layer, run.next);
        }
        run.fromSnapshot = false;
        Exit(layer, run.current);
        run.current = into;
        Enter(layer, run.current);
        return;
    }
    if (run.inTransition) {
        // Interrupted: the new fade starts from the pose this one has reached.
        if (_binding.IsBound() && _binding.ChannelCount()) {
            AnimationPose reached;
            // Must run before run.next and run.elapsed are overwritten, since the pose is worked
            // out from them. A local receives it because the running fade may itself start from
            // run.snapshot.
            EvaluateLayer(layer, reached);
            run.snapshot = std::move(reached);
            run.fromSnapshot = true;
        }
        // Only the incoming state is left. The current one keeps being stepped and updated, and
        // gets its exit call when the new fade ends.
        Exit(layer, run.next);
    }
    run.next = into;
    run.inTransition = true;
    run.elapsed = 0.0;
    run.duration = duration;
    Enter(layer, run.next);
}

// ---- the pose ---------------------------------------------------------------

void Animator::SampleState(int layer, const Playing& p, AnimationPose& out) {
    // Sets the weights to zero, so channels the state's clips don't drive stay open to the layers
    // below.
    out.Clear(_binding.ChannelCount());
    const AnimatorController::State& s = StateOf(layer, p.state);
    if (s.clip) {
        _binding.Sample(*s.clip.asset, s.clip->ClipTime(p.time), out);
        return;
    }
    const std::vector<AnimatorController::BlendClip>& clips = s.blend.clips;
    if (clips.empty())
        return;
    // The two clips either side of the parameter, time-aligned.
    const auto span = s.blend.At(_params.FloatAt(s.blend.parameterIndex));
    // Both clips are sampled at the same normalized time: at 0.5 a 1.0 s clip is read at 0.5 s and
    // a 0.6 s clip at 0.3 s, which keeps their motion in step.
    const AnimationClip& a = *clips[span.from].clip.asset;
    _binding.Sample(a, a.ClipTime(p.time), out);
    if (span.from == span.to)
        return;
    const AnimationClip& b = *clips[span.to].clip.asset;
    // Needs its own buffer: EvaluateLayer passes _scratch in as `out` for the incoming state.
    _blendScratch.Clear(_binding.ChannelCount());
    _binding.Sample(b, b.ClipTime(p.time), _blendScratch);
    out.BlendToward(_blendScratch, span.t, _binding.RotationFlags());
}

void Animator::EvaluateLayer(int layer, AnimationPose& out) {
    // Gives the layer's pose without its weight. A fade starts from the live current state, or
    // from the frozen snapshot after an interruption, and 0.1 s into a 0.25 s fade it is 0.4 of
    // the way to the next state.
    LayerRun& run = _layers[size_t(layer)];
    if (run.inTransition && run.fromSnapshot)
        out = run.snapshot;
    else
        SampleState(layer, run.current, out);
    if (!run.inTransition)
        return;
    SampleState(layer, run.next, _scratch);
    out.BlendToward(_scratch, float(std::clamp(run.elapsed / run.duration, 0.0, 1.0)),
                    _binding.RotationFlags());
}

void Animator::WritePose() {
    // Happens on the first pose and after Bind or Rebind. Missing paths are reported, and the pass
    // goes on with the channels that were found.
    if (!_binding.IsBound()) {
        std::vector<std::string> missing;
        _binding.Bind(*_ctrl, GetTransform(), missing);
        for (const std::string& m : missing)
            ReportOnce(m);
    }
    if (_binding.ChannelCount() == 0)
        return;
    // Starting from rest each pass keeps the last frame's values out of channels that no layer
    // holds now. Layers then go on in order, higher ones over lower.
    _binding.Rest(_out);
    for (int l = 0; l < int(_layers.size()); ++l) {
        LayerRun& run = _layers[size_t(l)];
        if (l > 0 && run.weight <= 0.0f)
            continue;
        EvaluateLayer(l, run.pose);
        // The controller's `layers` list leaves out the base layer, so running layer 1 is entry 0.
        const bool additive =
            l > 0 && _ctrl->layers[size_t(l - 1)].blending == AnimatorLayerBlending::Additive;
        _binding.Layer(l, run.pose, run.weight, additive, _out);
    }
    _binding.Apply(_out);
}

// ---- bones and IK -----------------------------------------------------------

Transform* Animator::GetBoneTransform(HumanBodyBones bone) {
    return GetGameObject() ? _bones.Find(GetTransform(), bone) : nullptr;
}

// The goal, hint and look-at setters only store values. Set from OnStateIK or OnAnimatorIK they
// count in the same pass, because Solve runs after those calls.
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
    // Comes before the ikPass test, so it also runs on the pass after IK was switched off.
    _ik.RestorePose();
    if (!ikPass) {
        _ik.ClearWeights();
        return;
    }
    for (int l = 0; l < int(_layers.size()); ++l) {
        // State behaviours go before the object's components, so a component handler can override
        // a goal they set.
        CallBehaviours(l, _layers[size_t(l)].current, &StateMachineBehaviour::OnStateIK);
        if (_layers[size_t(l)].inTransition)
            CallBehaviours(l, _layers[size_t(l)].next, &StateMachineBehaviour::OnStateIK);
    }
    // Collected first: a handler may add or remove components.
    std::vector<Ref<Component>> handlers;
    for (auto& c : GetGameObject()->Components()) {
        // A component that isn't a Behaviour has no enabled state to ask for, so being alive is
        // enough.
        auto* b = dynamic_cast<Behaviour*>(c.get());
        if (c->IsAlive() && dynamic_cast<AnimatorIKHandler*>(c.get()) && (!b || b->IsActiveAndEnabled()))
            handlers.emplace_back(c.get());
    }
    for (Ref<Component>& ref : handlers) {
        if (!IsAlive())
            return;
        // Each reference is resolved when its turn comes; a null one casts to null and is skipped.
        // The call is made once per pass with 0, however many layers there are.
        if (auto* h = dynamic_cast<AnimatorIKHandler*>(ref.Get()))
            Guarded(ObjectName(), "OnAnimatorIK", [&] { h->OnAnimatorIK(0); });
    }
    if (IsAlive())
        _ik.Solve(*this);
}

} // namespace engine
