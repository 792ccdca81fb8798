#pragma once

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

// Plays an animator controller on its object: one layer of states advanced by
// game time × speed in the frame's animation phase, with parameters,
// transitions, state behaviours, animation events (methods called by name on
// the object's components) and an IK pass over the humanoid bones below it.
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
    // Blends into a state over durationSeconds.
    void CrossFade(const std::string& stateName, float durationSeconds);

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
    struct Request {
        enum Kind { PlayState, FadeTo, Rebind } kind;
        int state = -1;
        float value = 0.0f;
        AssetRef<AnimatorController> asset;
    };
    class Busy;

    const std::string& ObjectName() const;
    void ReportOnce(const std::string& text);
    void EnsureBound();
    void Bind();
    AnimatorParameters::Slot* FindParam(const std::string& name, AnimatorParameterType type, const char* op);
    AnimatorStateInfo Info(const Playing& p) const;
    void Enter(Playing& p);
    void Exit(Playing& p);
    void Step(Playing& p, double dt);
    void FireEvents(int state, const NormalizedTimeSpan& span);
    void FireEvent(const AnimatorController::State& state, const AnimatorController::Event& e);
    void EvaluateTransitions();
    void StartTransition(int state, float duration);
    void DoPlay(int state, float normalizedTime);
    void Enqueue(Request request);
    void RunPending();
    void CallBehaviours(const Playing& p,
                        void (StateMachineBehaviour::*call)(Animator&, const AnimatorStateInfo&));
    void RunIKPass();

    std::shared_ptr<AnimatorController> _bound;
    AnimatorController* _ctrl = nullptr; // _bound, once it prepared without errors
    AnimatorParameters _params;
    std::vector<std::vector<std::unique_ptr<StateMachineBehaviour>>> _behaviours;
    Playing _current, _next;
    bool _inTransition = false;
    double _transitionElapsed = 0.0;
    double _transitionDuration = 0.0;
    int _busy = 0;
    bool _wasDisabled = false; // switched off since it last played: starts over when back on
    std::vector<Request> _pending;
    AnimatorIK _ik;
    BoneFinder _bones;
    std::set<std::string> _reported;
};

} // namespace engine
