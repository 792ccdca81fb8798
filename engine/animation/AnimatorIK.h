#pragma once

#include "engine/animation/AvatarIKGoal.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <vector>

namespace engine {

class Animator;

// An animator's IK goals and the solver that applies them to the rig: a
// two-bone solve per limb (hand or foot toward its weighted goal, elbow or
// knee bent toward its hint) and a head turn toward the look-at point.
// Weights last for one pass; the bones return to their unsolved pose before
// the next pass, so repeated solves never drift.
class AnimatorIK {
public:
    struct Goal {
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        float positionWeight = 0.0f;
        float rotationWeight = 0.0f;
    };
    struct Hint {
        glm::vec3 position{0.0f};
        float weight = 0.0f;
    };

    Goal& GoalOf(AvatarIKGoal goal) { return _goals[Index(int(goal))]; }
    const Goal& GoalOf(AvatarIKGoal goal) const { return _goals[Index(int(goal))]; }
    Hint& HintOf(AvatarIKHint hint) { return _hints[Index(int(hint))]; }
    const Hint& HintOf(AvatarIKHint hint) const { return _hints[Index(int(hint))]; }

    glm::vec3 lookAtPosition{0.0f};
    float lookAtWeight = 0.0f;

    // Puts back the bones the last solve turned, unless something else has
    // turned them since.
    void RestorePose();
    // Applies the weighted goals to the animator's bones, then clears the weights.
    void Solve(Animator& animator);
    void ClearWeights();

private:
    static int Index(int i) { return i >= 0 && i < 4 ? i : 0; }
    void SolveLimb(Animator& animator, int limb);
    void LookAt(Animator& animator);
    void Touch(Transform& bone);

    struct Touched {
        Ref<Transform> bone;
        glm::quat unsolved;
        glm::quat solved;
    };

    Goal _goals[4];
    Hint _hints[4];
    std::vector<Touched> _touched;
    unsigned _reported = 0; // limbs whose missing bones were logged
};

} // namespace engine
