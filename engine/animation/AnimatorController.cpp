#include "engine/animation/AnimatorController.h"

#include "engine/animation/StateBehaviourTypes.h"

#include <fmt/format.h>
#include <set>

namespace engine {
namespace {

// A field whose reading is more than a member assignment.
template <class T, class F>
void CustomField(TypeBuilder<T>& t, std::string name, F read) {
    auto field = std::make_shared<FieldInfo>();
    field->name = std::move(name);
    field->read = [read](void* self, const Json& j, LoadContext& ctx) {
        read(*static_cast<T*>(self), j, ctx);
    };
    t.Info().fields.push_back(std::move(field));
}

// One value per event: "int", "float", "string" or "bool".
template <class V>
void EventValueField(TypeBuilder<AnimatorController::Event>& t, const char* key) {
    CustomField(t, key, [](AnimatorController::Event& e, const Json& j, LoadContext& ctx) {
        if (KindOf(e.value) != ValueKind::None)
            ctx.Fail("an event carries at most one value");
        V v{};
        codec::Read(v, j, ctx);
        e.value = v;
    });
}

// Names are checked once every field is read, whatever their order.
void QueueCheck(AnimatorController& c, LoadContext& ctx, bool& queued) {
    if (queued)
        return;
    queued = true;
    ctx.Defer([&c, &ctx] {
        std::string error;
        if (!c.Prepare(error))
            throw LoadError(ctx.file + ": " + error);
    });
}

const char* ModeName(AnimatorConditionMode m) {
    static const char* names[] = {"If", "IfNot", "Greater", "Less", "Equals", "NotEqual"};
    return names[int(m)];
}

const char* TypeName(AnimatorParameterType t) {
    static const char* names[] = {"Float", "Int", "Bool", "Trigger"};
    return names[int(t)];
}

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
    CustomField(t, "default", [](Parameter& p, const Json& j, LoadContext& ctx) {
        if (j.is_boolean())
            p.defaultValue = j.get<bool>() ? 1.0f : 0.0f;
        else
            codec::Read(p.defaultValue, j, ctx);
    });
}

void AnimatorController::Condition::Reflect(TypeBuilder<Condition>& t) {
    t.Field("parameter", &Condition::parameter)
        .Field("mode", &Condition::mode)
        .Field("threshold", &Condition::threshold);
}

void AnimatorController::Event::Reflect(TypeBuilder<Event>& t) {
    t.Field("time", &Event::time).Field("method", &Event::method);
    EventValueField<int>(t, "int");
    EventValueField<float>(t, "float");
    EventValueField<std::string>(t, "string");
    EventValueField<bool>(t, "bool");
}

void AnimatorController::State::Reflect(TypeBuilder<State>& t) {
    t.Field("name", &State::name)
        .Field("length", &State::length)
        .Field("loop", &State::loop)
        .Field("speed", &State::speed)
        .Field("events", &State::events);
    CustomField(t, "behaviours", [](State& s, const Json& j, LoadContext& ctx) {
        if (!j.is_array())
            ctx.Fail("expected a list of state behaviours");
        s.behaviours.clear();
        for (size_t i = 0; i < j.size(); ++i) {
            LoadContext::Scope scope(ctx, "[" + std::to_string(i) + "]");
            const Json& b = j[i];
            if (!b.is_object() || !b.contains("type") || !b["type"].is_string())
                ctx.Fail("a state behaviour needs a \"type\"");
            std::string name = b["type"].get<std::string>();
            const StateBehaviourType* type = StateBehaviourTypes::Find(name);
            if (!type)
                ctx.Fail("unknown state behaviour type '" + name + "'");
            std::shared_ptr<StateMachineBehaviour> made = type->create();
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
    CustomField(t, "exitTime", [](Transition& tr, const Json& j, LoadContext& ctx) {
        codec::Read(tr.exitTime, j, ctx);
        tr.hasExitTime = true;
    });
}

void AnimatorController::Reflect(TypeBuilder<AnimatorController>& t) {
    auto checked = [&t](const char* key, auto member) {
        CustomField(t, key, [member](AnimatorController& c, const Json& j, LoadContext& ctx) {
            codec::Read(c.*member, j, ctx);
            QueueCheck(c, ctx, c._checkQueued);
        });
    };
    checked("defaultState", &AnimatorController::defaultState);
    checked("parameters", &AnimatorController::parameters);
    checked("states", &AnimatorController::states);
    checked("transitions", &AnimatorController::transitions);
}

int AnimatorController::FindState(std::string_view name) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name)
            return int(i);
    return -1;
}

int AnimatorController::FindParameter(std::string_view name) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name)
            return int(i);
    return -1;
}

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

bool AnimatorController::Check(std::string& error) {
    auto fail = [&error](std::string text) {
        error = std::move(text);
        return false;
    };
    if (states.empty())
        return fail("states: a controller needs at least one state");
    std::set<std::string_view> names;
    for (size_t i = 0; i < states.size(); ++i) {
        const State& s = states[i];
        if (s.name.empty() || s.name == kAnyState)
            return fail(fmt::format("states[{}].name: a state needs a name of its own", i));
        if (!names.insert(s.name).second)
            return fail(fmt::format("states[{}].name: duplicate state '{}'", i, s.name));
        if (!(s.length > 0.0f))
            return fail(fmt::format("states[{}].length: must be above 0", i));
        if (!(s.speed >= 0.0f))
            return fail(fmt::format("states[{}].speed: must not be negative", i));
        for (size_t k = 0; k < s.events.size(); ++k) {
            if (s.events[k].method.empty())
                return fail(fmt::format("states[{}].events[{}].method: an event needs a method", i, k));
            if (!(s.events[k].time >= 0.0f && s.events[k].time <= 1.0f))
                return fail(fmt::format("states[{}].events[{}].time: must be within 0 to 1", i, k));
        }
    }
    std::set<std::string_view> params;
    for (size_t i = 0; i < parameters.size(); ++i) {
        if (parameters[i].name.empty())
            return fail(fmt::format("parameters[{}].name: a parameter needs a name", i));
        if (!params.insert(parameters[i].name).second)
            return fail(fmt::format("parameters[{}].name: duplicate parameter '{}'", i, parameters[i].name));
    }
    _defaultIndex = defaultState.empty() ? 0 : FindState(defaultState);
    if (_defaultIndex < 0)
        return fail(fmt::format("defaultState: unknown state '{}'", defaultState));
    for (size_t i = 0; i < transitions.size(); ++i) {
        Transition& t = transitions[i];
        t.fromIndex = t.from == kAnyState ? -1 : FindState(t.from);
        if (t.from != kAnyState && t.fromIndex < 0)
            return fail(fmt::format("transitions[{}].from: unknown state '{}'", i, t.from));
        t.toIndex = FindState(t.to);
        if (t.toIndex < 0)
            return fail(fmt::format("transitions[{}].to: unknown state '{}'", i, t.to));
        if (!(t.duration >= 0.0f))
            return fail(fmt::format("transitions[{}].duration: must not be negative", i));
        if (t.hasExitTime && !(t.exitTime >= 0.0f))
            return fail(fmt::format("transitions[{}].exitTime: must not be negative", i));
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
