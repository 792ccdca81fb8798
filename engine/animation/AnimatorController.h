#pragma once

#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimationEvent.h"
#include "engine/serialize/Asset.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

template <class T>
class TypeBuilder;

class StateMachineBehaviour;
struct StateBehaviourType;

enum class AnimatorParameterType { Float, Int, Bool, Trigger };
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };
enum class AnimatorLayerBlending { Override, Additive };

// The states, parameters and transitions of an animator, a data asset:
//   {"type": "AnimatorController", "defaultState": "Idle",
//    "parameters": [{"name": "Run", "type": "Trigger"}, {"name": "Speed", "type": "Float", "default": 1}],
//    "states": [{"name": "Idle", "clip": "Animations/Humanoid/Idle", "speed": 1,
//                "events": [{"time": 0.5, "method": "Step", "int": 1}],
//                "behaviours": [{"type": "SomeStateBehaviour", "field": 1}]},
//               {"name": "Move", "blend": {"parameter": "Speed", "clips": [
//                    {"clip": "Animations/Humanoid/Walk", "threshold": 1.4}, ...]}},
//               {"name": "Wait", "length": 2, "loop": true}],
//    "transitions": [{"from": "Idle", "to": "Run", "conditions": [{"parameter": "Run", "mode": "If"}],
//                     "exitTime": 0.9, "duration": 0.25}],
//    "layers": [{"name": "Carry", "weight": 1, "blending": "Override", "mask": ["Hips/Spine"],
//                "defaultState": ..., "states": [...], "transitions": [...]}]}
// A transition "from": "Any State" leaves any state. Giving "exitTime" makes
// the transition wait for that normalized time of its source state.
// A state plays a clip (whose length, loop flag and events it takes), a 1D
// blend of clips by a float parameter (clips time-aligned, the length blended
// with them), or nothing (it holds the pose, for `length` seconds).
// The top-level states and transitions are layer 0, "Base Layer"; "layers"
// adds layers above it, each a state machine of its own whose pose overrides
// (or adds to) the layers below on the bones under its mask paths.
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

    static constexpr std::string_view kBaseLayer = "Base Layer";

    // In a state, event times are normalized (0 to 1).
    using Event = AnimationEvent;

    // One clip of a blend, played fully at its threshold of the parameter.
    struct BlendClip {
        AssetRef<AnimationClip> clip;
        float threshold = 0.0f;
        static void Reflect(TypeBuilder<BlendClip>& t);
    };
    struct Blend {
        std::string parameter;
        std::vector<BlendClip> clips; // by increasing threshold
        int parameterIndex = -1;      // resolved by Prepare
        static void Reflect(TypeBuilder<Blend>& t);

        // Where a parameter value falls: between clips[from] and clips[to],
        // `t` of the way (from == to outside the thresholds).
        struct Span {
            size_t from = 0, to = 0;
            float t = 0.0f;
        };
        Span At(float value) const;
    };

    // A state behaviour as the content describes it, copied per animator.
    struct StateBehaviour {
        const StateBehaviourType* type = nullptr;
        std::shared_ptr<StateMachineBehaviour> prototype;
    };

    struct State {
        std::string name;
        float length = 1.0f; // seconds at speed 1; from the clip when it has one
        bool loop = false;   // from the clip when it has one
        float speed = 1.0f;
        AssetRef<AnimationClip> clip;
        Blend blend;
        std::vector<Event> events; // the clip's events join these, normalized
        bool HasMotion() const { return clip || !blend.clips.empty(); }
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

    // A layer above the base layer.
    struct Layer {
        std::string name;
        float weight = 1.0f;
        AnimatorLayerBlending blending = AnimatorLayerBlending::Override;
        std::vector<std::string> mask; // bone paths, each with everything below it; empty: all
        std::string defaultState;
        std::vector<State> states;
        std::vector<Transition> transitions;
        int defaultIndex = -1; // resolved by Prepare
        static void Reflect(TypeBuilder<Layer>& t);
    };

    std::string defaultState; // empty: the first state
    std::vector<Parameter> parameters;
    std::vector<State> states;
    std::vector<Transition> transitions;
    std::vector<Layer> layers; // layers 1 and up

    static void Reflect(TypeBuilder<AnimatorController>& t);

    int LayerCount() const { return 1 + int(layers.size()); }
    // The states and transitions of layer 0 (the top-level ones) or above.
    const std::vector<State>& StatesOf(int layer) const;
    const std::vector<Transition>& TransitionsOf(int layer) const;
    const std::string& LayerName(int layer) const;
    float DefaultLayerWeight(int layer) const { return layer == 0 ? 1.0f : layers[size_t(layer - 1)].weight; }
    int FindLayer(std::string_view name) const;

    // Resolves names to indices and checks the controller; on broken content
    // returns false with a message naming the place. Runs once.
    bool Prepare(std::string& error);
    bool IsPrepared() const { return _prepared; }

    int FindState(std::string_view name, int layer = 0) const;
    int FindParameter(std::string_view name) const;
    int DefaultStateIndex(int layer = 0) const {
        return layer == 0 ? _defaultIndex : layers[size_t(layer - 1)].defaultIndex;
    }
    // Every clip the controller plays, once each.
    std::vector<const AssetRef<AnimationClip>*> Clips() const;

private:
    bool Check(std::string& error);
    bool CheckMachine(const std::string& at, const std::string& defaultName,
                      std::vector<State>& machineStates, std::vector<Transition>& machineTransitions,
                      int& defaultIndex, std::string& error);

    bool _prepared = false;
    bool _checkQueued = false;
    bool _failed = false;
    std::string _error;
    int _defaultIndex = -1;
};

} // namespace engine
