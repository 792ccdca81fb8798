#pragma once

namespace engine {

class Animator;
struct AnimatorStateInfo;

// Logic attached to a state of an animator controller. Each animator gets its
// own copies of the behaviours its controller lists, with the fields the
// content gives them. Register concrete types with RegisterStateBehaviour.
class StateMachineBehaviour {
public:
    virtual ~StateMachineBehaviour() = default;

    // The state was entered (at the start of a transition into it, or by Play).
    virtual void OnStateEnter(Animator& /*animator*/, const AnimatorStateInfo& /*state*/) {}
    // Every animator pass while the state plays, after its time advanced.
    virtual void OnStateUpdate(Animator& /*animator*/, const AnimatorStateInfo& /*state*/) {}
    // The state was left (at the end of a transition out of it, or by Play).
    virtual void OnStateExit(Animator& /*animator*/, const AnimatorStateInfo& /*state*/) {}
    // The animator's IK pass, before the object's own IK handlers.
    virtual void OnStateIK(Animator& /*animator*/, const AnimatorStateInfo& /*state*/) {}
};

} // namespace engine
