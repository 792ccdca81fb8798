#pragma once

#include "engine/animation/AnimationPose.h"
#include "engine/animation/AnimatorBinding.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/AnimatorIK.h"
#include "engine/animation/AnimatorParameters.h"
#include "engine/animation/AnimatorStateInfo.h"
#include "engine/animation/AvatarIKGoal.h"
#include "engine/animation/BoneFinder.h"
#include "engine/animation/HumanBodyBones.h"
#include "engine/animation/NormalizedTimeSpan.h"
#include "engine/animation/StateMachineBehaviour.h"
#include "engine/core/Behaviour.h"
#include "engine/serialize/Asset.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace engine {

// Plays an animator controller on its object: layers of states advanced by
// game time × speed in the frame's animation phase, with parameters,
// transitions, state behaviours and animation events (methods called by name
// on the object's components). Each pass samples the states' clips into a
// pose (cross-fades blend the source, still playing, into the destination;
// an interrupted fade fades on from the pose it had reached), lays the layers
// over each other by weight and mask, writes the pose to the objects below and
// then runs the IK pass over the humanoid bones. The clips' objects are bound
// once, when the controller is first played (Rebind binds them again).
class Animator final : public Behaviour {
public:
    AssetRef<AnimatorController> controller;
    float speed = 1.0f; // playback speed; 0 holds the pose
    bool ikPass = true; // call IK handlers and solve goals each pass

    Animator() = default;
    Animator(const Animator& other); // copies the settings, not the playback
    ~Animator() override;

    static void Reflect(TypeBuilder<Animator>& t);

    void OnEnable() override;
    void OnDisable() override;

    // Replaces the controller; playback restarts in its default state.
    void SetController(AssetRef<AnimatorController> asset);
    void SetController(std::shared_ptr<AnimatorController> asset);
    const AnimatorController* GetController();

    // Jumps to a state at once, without a blend.
    void Play(const std::string& stateName);
    void Play(const std::string& stateName, float normalizedTime);
    void Play(const std::string& stateName, int layer, float normalizedTime);
    // Blends into a state over durationSeconds.
    void CrossFade(const std::string& stateName, float durationSeconds, int layer = 0);

    int GetLayerCount();
    // The index of a layer by name ("Base Layer" is 0), or -1.
    int GetLayerIndex(const std::string& layerName);
    float GetLayerWeight(int layer);
    void SetLayerWeight(int layer, float weight);
    // Binds the clips' tracks to the objects below again (after the rig changed).
    void Rebind();

    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name);
    void SetFloat(const std::string& name, float value);
    float GetFloat(const std::string& name);
    void SetInteger(const std::string& name, int value);
    int GetInteger(const std::string& name);

    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer = 0);
    // The state a transition leads into; empty when none runs.
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer = 0);
    bool IsInTransition(int layer = 0);
    // How far the running transition is, 0 to 1.
    float GetTransitionProgress(int layer = 0);
    bool HasState(const std::string& stateName);

    // The first descendant named after the bone, or null.
    Transform* GetBoneTransform(HumanBodyBones bone);

    // IK goals, hints and look-at; they apply to the next IK pass only, so set
    // them every frame (OnAnimatorIK of an AnimatorIKHandler is the place).
    void SetIKPosition(AvatarIKGoal goal, glm::vec3 position);
    void SetIKRotation(AvatarIKGoal goal, glm::quat rotation);
    void SetIKPositionWeight(AvatarIKGoal goal, float weight);
    void SetIKRotationWeight(AvatarIKGoal goal, float weight);
    glm::vec3 GetIKPosition(AvatarIKGoal goal) const { return _ik.GoalOf(goal).position; }
    float GetIKPositionWeight(AvatarIKGoal goal) const { return _ik.GoalOf(goal).positionWeight; }
    void SetIKHintPosition(AvatarIKHint hint, glm::vec3 position);
    void SetIKHintPositionWeight(AvatarIKHint hint, float weight);
    void SetLookAtPosition(glm::vec3 position);
    void SetLookAtWeight(float weight);

    // One pass of dt seconds of animator time; the animation phase calls it.
    void Advance(float dt);

private:
    struct Playing {
        int state = -1;
        double time = 0.0; // normalized
        bool fresh = true; // the next pass includes its start time
        bool entered = false;
        NormalizedTimeSpan last; // covered by the latest pass
    };
    // One layer's playback: its state (and the one a transition leads into),
    // its weight and its latest pose.
    struct LayerRun {
        Playing current, next;
        bool inTransition = false;
        bool fromSnapshot = false; // the fade starts from `snapshot`, an interrupted fade's pose
        double elapsed = 0.0;
        double duration = 0.0;
        float weight = 1.0f;
        AnimationPose pose, snapshot;
        std::vector<std::vector<std::unique_ptr<StateMachineBehaviour>>> behaviours;
    };
    struct Request {
        enum Kind { PlayState, FadeTo, Rebind } kind;
        int state = -1;
        float value = 0.0f;
        AssetRef<AnimatorController> asset;
        int layer = 0;
    };
    class Busy;

    const std::string& ObjectName() const;
    void ReportOnce(const std::string& text);
    void EnsureBound();
    void Bind();
    AnimatorParameters::Slot* FindParam(const std::string& name, AnimatorParameterType type, const char* op);
    const AnimatorController::State& StateOf(int layer, int state) const;
    LayerRun* LayerAt(int layer, const char* op);
    AnimatorStateInfo Info(int layer, const Playing& p) const;
    double LengthOf(int layer, int state) const;
    void Enter(int layer, Playing& p);
    void Exit(int layer, Playing& p);
    void Step(int layer, Playing& p, double dt);
    void AdvanceLayer(int layer, double dt);
    void FireEvents(int layer, int state, const NormalizedTimeSpan& span);
    void FireEvent(const AnimatorController::State& state, const AnimatorController::Event& e);
    void EvaluateTransitions(int layer);
    void StartTransition(int layer, int state, float duration);
    void DoPlay(int layer, int state, float normalizedTime);
    void Enqueue(Request request);
    void RunPending();
    void CallBehaviours(int layer, const Playing& p,
                        void (StateMachineBehaviour::*call)(Animator&, const AnimatorStateInfo&));
    void SampleState(int layer, const Playing& p, AnimationPose& out);
    void EvaluateLayer(int layer, AnimationPose& out);
    void WritePose();
    void RunIKPass();

    std::shared_ptr<AnimatorController> _bound;
    AnimatorController* _ctrl = nullptr; // _bound, once it prepared without errors
    AnimatorParameters _params;
    std::vector<LayerRun> _layers;
    AnimatorBinding _binding;
    AnimationPose _out, _scratch, _blendScratch;
    int _busy = 0;
    bool _wasDisabled = false; // switched off since it last played: starts over when back on
    std::vector<Request> _pending;
    AnimatorIK _ik;
    BoneFinder _bones;
    std::set<std::string> _reported;
};

} // namespace engine
