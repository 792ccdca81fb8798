/*
 * Describes to the loader how an animator controller is read, then checks the loaded content and
 * turns its names into indices. Reading one of the top-level fields queues a single deferred
 * check, which calls Prepare once the names that fields refer to can be looked up. Prepare runs
 * Check, which goes through the parameters first and then runs CheckMachine on the base states and
 * on each layer, with TakeMotion filling in states from their clips. The lookup methods count the
 * top-level machine as layer 0 and the entry layers[n - 1] as layer n. The resolved indices mean
 * something only after Prepare has succeeded.
 */
#include "engine/animation/AnimatorController.h"

#include "engine/animation/StateBehaviourTypes.h"
#include "engine/serialize/Reflect.h"

#include <fmt/format.h>
#include <set>

namespace engine {
namespace {

// A field whose reading is more than a member assignment.
template <class T, class F>
void CustomField(TypeBuilder<T>& t, std::string name, F read) {
    // The reader is copied into the stored field and runs later, during loading, so it must not
    // hold references to locals of the Reflect call that registers it.
    t.Info().fields.push_back(
        MakeField(std::move(name), [read](void* self, const JsonValue& j, LoadContext& ctx) {
            read(*static_cast<T*>(self), j, ctx);
        }));
}

// Names are checked once every field is read, whatever their order.
void QueueCheck(AnimatorController& c, LoadContext& ctx, bool& queued) {
    // Several fields call this for the same controller, and the flag lets the first one queue the
    // check for them all.
    if (queued)
        return;
    queued = true;
    // The closure keeps references to the controller and the context, so both must stay alive, and
    // the controller in place, until the deferred work has run.
    ctx.Defer([&c, &ctx] {
        std::string error;
        if (!c.Prepare(error))
            throw LoadError(ctx.file + ": " + error);
    });
}

// Indexed by the enum's value, so the list must keep the order of AnimatorConditionMode; the name
// is used in the error message for a mode that does not fit.
const char* ModeName(AnimatorConditionMode m) {
    static const char* names[] = {"If", "IfNot", "Greater", "Less", "Equals", "NotEqual"};
    return names[int(m)];
}

const char* TypeName(AnimatorParameterType t) {
    static const char* names[] = {"Float", "Int", "Bool", "Trigger"};
    return names[int(t)];
}

// A Float can be compared only by Greater or Less, since equality is kept for Int. For example,
// Equals on a Float is refused, while If on a Trigger passes.
bool ModeFits(AnimatorConditionMode m, AnimatorParameterType t) {
    using M = AnimatorConditionMode;
    using P = AnimatorParameterType;
    switch (m) {
    case M::If:
    case M::IfNot:
        return t == P::Bool || t == P::Trigger;
    case M::Greater:
    case M::Less:
        return t == P::Float || t == P::Int;
    case M::Equals:
    case M::NotEqual:
        return t == P::Int;
    }
    return false;
}

} // namespace

void AnimatorController::Parameter::Reflect(TypeBuilder<Parameter>& t) {
    t.Field("name", &Parameter::name).Field("type", &Parameter::type);
    // Parameters of all types share one float, so true is stored as 1 and false as 0; a value that
    // is not a bool is read as a number.
    CustomField(t, "default", [](Parameter& p, const JsonValue& j, LoadContext& ctx) {
        if (j.IsBool())
            p.defaultValue = j.Bool() ? 1.0f : 0.0f;
        else
            codec::Read(p.defaultValue, j, ctx);
    });
}

void AnimatorController::Condition::Reflect(TypeBuilder<Condition>& t) {
    t.Field("parameter", &Condition::parameter)
        .Field("mode", &Condition::mode)
        .Field("threshold", &Condition::threshold);
}

void AnimatorController::BlendClip::Reflect(TypeBuilder<BlendClip>& t) {
    t.Field("clip", &BlendClip::clip).Field("threshold", &BlendClip::threshold);
}

void AnimatorController::Blend::Reflect(TypeBuilder<Blend>& t) {
    t.Field("parameter", &Blend::parameter).Field("clips", &Blend::clips);
}

// Finds the first clip whose threshold lies above the value and blends from the one before it.
// With thresholds 0, 1.4 and 4, a value of 2.7 stops at index 2 and gives from 1, to 2, t = 1.3 /
// 2.6 = 0.5. A value below the first threshold gives the first clip alone, and one at or above the
// last gives the last clip alone. With no clips it returns zeros, so a caller must know there are
// clips before indexing.
AnimatorController::Blend::Span AnimatorController::Blend::At(float value) const {
    size_t to = 0;
    while (to < clips.size() && clips[to].threshold <= value)
        ++to;
    if (to == 0)
        return {0, 0, 0.0f};
    if (to == clips.size())
        return {to - 1, to - 1, 0.0f};
    const float low = clips[to - 1].threshold, high = clips[to].threshold;
    // The gap cannot be zero on a prepared controller, because TakeMotion refuses thresholds that
    // do not increase.
    return {to - 1, to, (value - low) / (high - low)};
}

void AnimatorController::Layer::Reflect(TypeBuilder<Layer>& t) {
    t.Field("name", &Layer::name)
        .Field("weight", &Layer::weight)
        .Field("blending", &Layer::blending)
        .Field("mask", &Layer::mask)
        .Field("defaultState", &Layer::defaultState)
        .Field("states", &Layer::states)
        .Field("transitions", &Layer::transitions);
}

void AnimatorController::State::Reflect(TypeBuilder<State>& t) {
    t.Field("name", &State::name)
        .Field("length", &State::length)
        .Field("loop", &State::loop)
        .Field("speed", &State::speed)
        .Field("clip", &State::clip)
        .Field("blend", &State::blend)
        .Field("events", &State::events);
    CustomField(t, "behaviours", [](State& s, const JsonValue& j, LoadContext& ctx) {
        if (!j.IsArray())
            ctx.Fail("expected a list of state behaviours");
        // Starts from an empty list, so reading the field replaces what the state had instead of
        // adding to it.
        s.behaviours.clear();
        for (size_t i = 0; i < j.Size(); ++i) {
            LoadContext::Scope scope(ctx, i);
            const JsonValue& b = j[i];
            const JsonValue* typeName = b.Find("type");
            // The lines below use the pointer at once, so this relies on Fail not returning.
            if (!typeName || !typeName->IsString())
                ctx.Fail("a state behaviour needs a \"type\"");
            std::string name(typeName->String());
            const StateBehaviourType* type = StateBehaviourTypes::Find(name);
            if (!type)
                ctx.Fail("unknown state behaviour type '" + name + "'");
            std::shared_ptr<StateMachineBehaviour> made = type->create();
            // The fields are read into the new object through its own type's description, so each
            // behaviour type brings its own set of keys.
            codec::ReadFields(*type->info, type->fieldsOf(made.get()), b, ctx, {"type"});
            s.behaviours.push_back({type, std::move(made)});
        }
    });
}

void AnimatorController::Transition::Reflect(TypeBuilder<Transition>& t) {
    t.Field("from", &Transition::from)
        .Field("to", &Transition::to)
        .Field("conditions", &Transition::conditions)
        .Field("duration", &Transition::duration)
        .Field("canTransitionToSelf", &Transition::canTransitionToSelf);
    CustomField(t, "exitTime", [](Transition& tr, const JsonValue& j, LoadContext& ctx) {
        codec::Read(tr.exitTime, j, ctx);
        // Records that the key was present, because the value alone can't tell: exitTime is 1 by
        // default, and writing 1 must still make the transition wait.
        tr.hasExitTime = true;
    });
}

void AnimatorController::Reflect(TypeBuilder<AnimatorController>& t) {
    // The inner lambda copies the member pointer, as the stored reader outlives this helper's
    // variables.
    auto checked = [&t](const char* key, auto member) {
        CustomField(t, key, [member](AnimatorController& c, const JsonValue& j, LoadContext& ctx) {
            codec::Read(c.*member, j, ctx);
            QueueCheck(c, ctx, c._checkQueued);
        });
    };
    checked("defaultState", &AnimatorController::defaultState);
    checked("parameters", &AnimatorController::parameters);
    checked("states", &AnimatorController::states);
    checked("transitions", &AnimatorController::transitions);
    checked("layers", &AnimatorController::layers);
}

// Layer 2, for example, reads layers[1]. The number is not checked here, so it must be from 0 to
// LayerCount() - 1; FindState tests it before calling.
const std::vector<AnimatorController::State>& AnimatorController::StatesOf(int layer) const {
    return layer == 0 ? states : layers[size_t(layer - 1)].states;
}

const std::vector<AnimatorController::Transition>& AnimatorController::TransitionsOf(int layer) const {
    return layer == 0 ? transitions : layers[size_t(layer - 1)].transitions;
}

const std::string& AnimatorController::LayerName(int layer) const {
    // Static because the method returns a reference, which must stay valid after the call.
    static const std::string base(kBaseLayer);
    return layer == 0 ? base : layers[size_t(layer - 1)].name;
}

int AnimatorController::FindLayer(std::string_view name) const {
    for (int i = 0; i < LayerCount(); ++i)
        if (LayerName(i) == name)
            return i;
    return -1;
}

int AnimatorController::FindState(std::string_view name, int layer) const {
    if (layer < 0 || layer >= LayerCount())
        return -1;
    const std::vector<State>& list = StatesOf(layer);
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].name == name)
            return int(i);
    return -1;
}

// Goes through the base layer first, taking a state's clip before its blend's clips. The pointers
// refer to the references inside the states, so they hold only while the state and blend lists are
// left unchanged.
std::vector<const AssetRef<AnimationClip>*> AnimatorController::Clips() const {
    std::vector<const AssetRef<AnimationClip>*> out;
    auto add = [&out](const AssetRef<AnimationClip>& c) {
        if (!c)
            return;
        // Compares the asset and not the reference, so two states playing the same clip give one
        // entry, the first found.
        for (auto* seen : out)
            if (seen->asset == c.asset)
                return;
        out.push_back(&c);
    };
    for (int l = 0; l < LayerCount(); ++l)
        for (const State& s : StatesOf(l)) {
            add(s.clip);
            for (const BlendClip& b : s.blend.clips)
                add(b.clip);
        }
    return out;
}

int AnimatorController::FindParameter(std::string_view name) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name)
            return int(i);
    return -1;
}

// Both outcomes are remembered: after a success it returns at once, and after a failure it gives
// the same message again. Check must not run twice, because TakeMotion appends the clip's events
// to the state and a second run would add them again. Edits made after a success are not checked.
bool AnimatorController::Prepare(std::string& error) {
    if (_prepared)
        return true;
    if (!_failed && !Check(_error))
        _failed = true;
    if (_failed) {
        error = _error;
        return false;
    }
    _prepared = true;
    return true;
}

// Stops at the first problem, which may leave some indices resolved and others not. Parameters
// come first because blends and conditions look them up by name, and a duplicate would make that
// lookup ambiguous.
bool AnimatorController::Check(std::string& error) {
    std::set<std::string_view> params;
    for (size_t i = 0; i < parameters.size(); ++i) {
        if (parameters[i].name.empty()) {
            error = fmt::format("parameters[{}].name: a parameter needs a name", i);
            return false;
        }
        if (!params.insert(parameters[i].name).second) {
            error = fmt::format("parameters[{}].name: duplicate parameter '{}'", i, parameters[i].name);
            return false;
        }
    }
    if (!CheckMachine("", defaultState, states, transitions, _defaultIndex, error))
        return false;
    // Starts with the base layer's name taken, so that FindLayer can tell each layer from the base
    // one.
    std::set<std::string_view> layerNames{kBaseLayer};
    for (size_t i = 0; i < layers.size(); ++i) {
        Layer& l = layers[i];
        // Prefix for messages about this layer, as in "layers[0].states[1].length: must be above
        // 0"; the base machine passes an empty one.
        std::string at = fmt::format("layers[{}].", i);
        if (l.name.empty() || !layerNames.insert(l.name).second) {
            error = at + "name: a layer needs a name of its own";
            return false;
        }
        // Written as a negated range so that NaN, which fails both comparisons, is refused as
        // well.
        if (!(l.weight >= 0.0f && l.weight <= 1.0f)) {
            error = at + "weight: must be within 0 to 1";
            return false;
        }
        if (!CheckMachine(at, l.defaultState, l.states, l.transitions, l.defaultIndex, error))
            return false;
    }
    return true;
}

namespace {

// Takes the state's length, loop flag and events from its clip, or its
// blend's first clip; checks what it plays.
bool TakeMotion(AnimatorController& c, AnimatorController::State& s, const std::string& at,
                std::string& error) {
    auto fail = [&error](std::string text) {
        error = std::move(text);
        return false;
    };
    if (s.clip && !s.blend.clips.empty())
        return fail(at + ": a state plays a clip or a blend, not both");
    if (s.clip) {
        const AnimationClip& clip = *s.clip.asset;
        if (!(clip.length > 0.0f))
            return fail(at + ".clip: '" + s.clip.path + "' has no length");
        s.length = clip.length;
        s.loop = clip.loop;
        // Clip events are in seconds and state events are fractions of the length: an event at 0.5
        // s in a 2 s clip becomes 0.25. They go after the state's own events, and the division
        // relies on the length check above.
        for (const AnimationEvent& e : clip.events)
            s.events.push_back({e.time / clip.length, e.method, e.value});
        return true;
    }
    if (s.blend.clips.empty()) {
        if (!s.blend.parameter.empty())
            return fail(at + ".blend.clips: a blend needs clips");
        // A state without motion keeps the length and loop flag it was given.
        return true;
    }
    AnimatorController::Blend& b = s.blend;
    b.parameterIndex = c.FindParameter(b.parameter);
    if (b.parameterIndex < 0 || c.parameters[size_t(b.parameterIndex)].type != AnimatorParameterType::Float)
        return fail(at + ".blend.parameter: '" + b.parameter + "' is not a float parameter");
    for (size_t k = 0; k < b.clips.size(); ++k) {
        if (!b.clips[k].clip || !(b.clips[k].clip->length > 0.0f))
            return fail(
                fmt::format("{}.blend.clips[{}].clip: a blend entry needs a clip with a length", at, k));
        // Equal thresholds are refused too, since Blend::At divides by the difference between
        // neighbours.
        if (k > 0 && !(b.clips[k].threshold > b.clips[k - 1].threshold))
            return fail(fmt::format("{}.blend.clips[{}].threshold: thresholds must increase", at, k));
    }
    // Unlike a single clip, a blend's clips add no events to the state.
    s.length = b.clips[0].clip->length;
    s.loop = b.clips[0].clip->loop;
    return true;
}

} // namespace

// Checks one machine, the base one or a layer's, and writes its resolved indices. States come
// before transitions, so that the names transitions look up are already known to be unique.
bool AnimatorController::CheckMachine(const std::string& at, const std::string& defaultName,
                                      std::vector<State>& machineStates,
                                      std::vector<Transition>& machineTransitions, int& defaultIndex,
                                      std::string& error) {
    auto fail = [&error, &at](std::string text) {
        error = at + std::move(text);
        return false;
    };
    if (machineStates.empty())
        return fail("states: a controller needs at least one state");
    std::set<std::string_view> names;
    for (size_t i = 0; i < machineStates.size(); ++i) {
        State& s = machineStates[i];
        // The any-state name is reserved, because a transition's "from" uses it to mean no
        // particular state.
        if (s.name.empty() || s.name == kAnyState)
            return fail(fmt::format("states[{}].name: a state needs a name of its own", i));
        if (!names.insert(s.name).second)
            return fail(fmt::format("states[{}].name: duplicate state '{}'", i, s.name));
        // Runs before the checks on length and events so that they cover what came from the clip.
        // Its message already carries the full path, so it does not go through fail, which would
        // add the prefix twice.
        if (!TakeMotion(*this, s, fmt::format("{}states[{}]", at, i), error))
            return false;
        if (!(s.length > 0.0f))
            return fail(fmt::format("states[{}].length: must be above 0", i));
        if (!(s.speed >= 0.0f))
            return fail(fmt::format("states[{}].speed: must not be negative", i));
        for (size_t k = 0; k < s.events.size(); ++k) {
            if (s.events[k].method.empty())
                return fail(fmt::format("states[{}].events[{}].method: an event needs a method", i, k));
            // Also catches a clip event placed past the clip's end: 3 s in a 2 s clip has become
            // 1.5.
            if (!(s.events[k].time >= 0.0f && s.events[k].time <= 1.0f))
                return fail(fmt::format("states[{}].events[{}].time: must be within 0 to 1", i, k));
        }
    }
    auto find = [&machineStates](std::string_view name) {
        for (size_t i = 0; i < machineStates.size(); ++i)
            if (machineStates[i].name == name)
                return int(i);
        return -1;
    };
    // Without a name the first state is the default, which exists because an empty list was
    // refused above.
    defaultIndex = defaultName.empty() ? 0 : find(defaultName);
    if (defaultIndex < 0)
        return fail(fmt::format("defaultState: unknown state '{}'", defaultName));
    for (size_t i = 0; i < machineTransitions.size(); ++i) {
        Transition& t = machineTransitions[i];
        t.fromIndex = t.from == kAnyState ? -1 : find(t.from);
        // An index of -1 stands for any state as well as for a failed lookup, so the name has to
        // be tested to tell them apart.
        if (t.from != kAnyState && t.fromIndex < 0)
            return fail(fmt::format("transitions[{}].from: unknown state '{}'", i, t.from));
        t.toIndex = find(t.to);
        if (t.toIndex < 0)
            return fail(fmt::format("transitions[{}].to: unknown state '{}'", i, t.to));
        if (!(t.duration >= 0.0f))
            return fail(fmt::format("transitions[{}].duration: must not be negative", i));
        if (t.hasExitTime && !(t.exitTime >= 0.0f))
            return fail(fmt::format("transitions[{}].exitTime: must not be negative", i));
        // With neither, nothing would say when the transition may be taken.
        if (!t.hasExitTime && t.conditions.empty())
            return fail(fmt::format("transitions[{}]: a transition needs conditions or an exit time", i));
        for (size_t k = 0; k < t.conditions.size(); ++k) {
            Condition& c = t.conditions[k];
            c.parameterIndex = FindParameter(c.parameter);
            if (c.parameterIndex < 0)
                return fail(fmt::format("transitions[{}].conditions[{}].parameter: unknown parameter '{}'", i,
                                        k, c.parameter));
            AnimatorParameterType type = parameters[size_t(c.parameterIndex)].type;
            if (!ModeFits(c.mode, type))
                return fail(fmt::format(
                    "transitions[{}].conditions[{}].mode: {} does not apply to the {} parameter '{}'", i, k,
                    ModeName(c.mode), TypeName(type), c.parameter));
        }
    }
    return true;
}

} // namespace engine
