#pragma once

#include "engine/core/Value.h"
#include "engine/serialize/Reflect.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class StateMachineBehaviour;
struct StateBehaviourType;

enum class AnimatorParameterType { Float, Int, Bool, Trigger };
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

// The states, parameters and transitions of an animator, a data asset:
//   {"type": "AnimatorController", "defaultState": "Idle",
//    "parameters": [{"name": "Run", "type": "Trigger"}, {"name": "Speed", "type": "Float", "default": 1}],
//    "states": [{"name": "Idle", "length": 2, "loop": true, "speed": 1,
//                "events": [{"time": 0.5, "method": "Step", "int": 1}],
//                "behaviours": [{"type": "SomeStateBehaviour", "field": 1}]}],
//    "transitions": [{"from": "Idle", "to": "Run", "conditions": [{"parameter": "Run", "mode": "If"}],
//                     "exitTime": 0.9, "duration": 0.25}]}
// A transition "from": "Any State" leaves any state. Giving "exitTime" makes
// the transition wait for that normalized time of its source state.
class AnimatorController {
public:
    static constexpr std::string_view kAnyState = "Any State";

    struct Parameter {
        std::string name;
        AnimatorParameterType type = AnimatorParameterType::Float;
        float defaultValue = 0.0f; // bools and triggers: non-zero is set
        static void Reflect(TypeBuilder<Parameter>& t);
    };

    struct Condition {
        std::string parameter;
        AnimatorConditionMode mode = AnimatorConditionMode::If;
        float threshold = 0.0f;
        int parameterIndex = -1; // resolved by Prepare
        static void Reflect(TypeBuilder<Condition>& t);
    };

    // Calls `method` by name on the animated object when the state's
    // normalized time passes `time` (0 to 1), with an optional value.
    struct Event {
        float time = 0.0f;
        std::string method;
        Value value;
        static void Reflect(TypeBuilder<Event>& t);
    };

    // A state behaviour as the content describes it, copied per animator.
    struct StateBehaviour {
        const StateBehaviourType* type = nullptr;
        std::shared_ptr<StateMachineBehaviour> prototype;
    };

    struct State {
        std::string name;
        float length = 1.0f; // seconds at speed 1
        bool loop = false;
        float speed = 1.0f;
        std::vector<Event> events;
        std::vector<StateBehaviour> behaviours;
        static void Reflect(TypeBuilder<State>& t);
    };

    struct Transition {
        std::string from; // a state name or kAnyState
        std::string to;
        std::vector<Condition> conditions;
        bool hasExitTime = false;
        float exitTime = 1.0f;           // normalized time of the source state
        float duration = 0.0f;           // seconds of the blend
        bool canTransitionToSelf = true; // for transitions from any state
        int fromIndex = -1;              // resolved by Prepare; -1 is any state
        int toIndex = -1;
        static void Reflect(TypeBuilder<Transition>& t);
    };

    std::string defaultState; // empty: the first state
    std::vector<Parameter> parameters;
    std::vector<State> states;
    std::vector<Transition> transitions;

    static void Reflect(TypeBuilder<AnimatorController>& t);

    // Resolves names to indices and checks the controller; on broken content
    // returns false with a message naming the place. Runs once.
    bool Prepare(std::string& error);
    bool IsPrepared() const { return _prepared; }

    int FindState(std::string_view name) const;
    int FindParameter(std::string_view name) const;
    int DefaultStateIndex() const { return _defaultIndex; }

private:
    bool Check(std::string& error);

    bool _prepared = false;
    bool _checkQueued = false;
    bool _failed = false;
    std::string _error;
    int _defaultIndex = -1;
};

} // namespace engine
