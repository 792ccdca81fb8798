/*
 * Bends limbs and turns the head toward weighted goals by rotating bones from the pose they hold.
 * Solve works through the four limbs and then the head, notes the rotations it ended with and
 * zeroes the weights, so goals need their weights set again before the next Solve. The touched
 * list carries each turned bone's earlier rotation over to RestorePose, which puts it back.
 */
#include "engine/animation/AnimatorIK.h"

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <glm/gtx/quaternion.hpp>

namespace engine {
namespace {

constexpr float kEpsilon = 1e-5f;
// The position in this list is the limb number, which also indexes the goals and hints and picks
// the bit in _reported.
constexpr HumanBodyBones kLimbEnds[4] = {HumanBodyBones::LeftFoot, HumanBodyBones::RightFoot,
                                         HumanBodyBones::LeftHand, HumanBodyBones::RightHand};

glm::vec3 Across(glm::vec3 v, glm::vec3 axis) {
    return v - axis * glm::dot(v, axis);
}

glm::quat Turn(glm::vec3 from, glm::vec3 to) {
    return glm::rotation(glm::normalize(from), glm::normalize(to));
}

} // namespace

// A bone goes back only if it still has the exact rotation Solve left; if something else has
// turned it since, the newer rotation stays.
void AnimatorIK::RestorePose() {
    for (Touched& t : _touched)
        if (Transform* bone = t.bone.Get(); bone && bone->LocalRotation() == t.solved)
            bone->SetLocalRotation(t.unsolved);
    _touched.clear();
}

void AnimatorIK::ClearWeights() {
    for (Goal& g : _goals)
        g.positionWeight = g.rotationWeight = 0.0f;
    for (Hint& h : _hints)
        h.weight = 0.0f;
    lookAtWeight = 0.0f;
}

// Must run before the bone is turned, as it saves the current rotation; a second call for the same
// bone keeps the first one saved.
void AnimatorIK::Touch(Transform& bone) {
    for (Touched& t : _touched)
        if (t.bone.Get() == &bone)
            return;
    _touched.push_back({&bone, bone.LocalRotation(), bone.LocalRotation()});
}

void AnimatorIK::Solve(Animator& animator) {
    for (int limb = 0; limb < 4; ++limb)
        SolveLimb(animator, limb);
    LookAt(animator);
    for (Touched& t : _touched)
        if (Transform* bone = t.bone.Get())
            t.solved = bone->LocalRotation();
    ClearWeights();
}

void AnimatorIK::SolveLimb(Animator& animator, int limb) {
    const Goal& goal = _goals[limb];
    float w = std::clamp(goal.positionWeight, 0.0f, 1.0f);
    float rw = std::clamp(goal.rotationWeight, 0.0f, 1.0f);
    if (w <= 0.0f && rw <= 0.0f)
        return;
    Transform* end = animator.GetBoneTransform(kLimbEnds[limb]);
    Transform* mid = end ? end->Parent() : nullptr;
    Transform* upper = mid ? mid->Parent() : nullptr;
    if (!upper) {
        if (!(_reported & (1u << limb)))
            Log::Error("Animator: an IK goal on '{}' needs a '{}' bone under two parent bones",
                       animator.GetGameObject()->name, BoneName(kLimbEnds[limb]));
        _reported |= 1u << limb;
        return;
    }
    if (w > 0.0f) {
        glm::vec3 a = upper->Position(), b = mid->Position(), c = end->Position();
        glm::vec3 target = glm::mix(c, goal.position, w);
        float l1 = glm::length(b - a), l2 = glm::length(c - b);
        glm::vec3 toTarget = target - a;
        float d = glm::length(toTarget);
        if (l1 > kEpsilon && l2 > kEpsilon && d > kEpsilon) {
            glm::vec3 dir = toTarget / d;
            // Keeps the distance within what the two bones can span: two lengths of 0.4 and a
            // target 1.0 away give just under 0.8, an almost straight limb.
            d = std::clamp(d, std::abs(l1 - l2) + kEpsilon, l1 + l2 - kEpsilon);
            // Law of cosines for the angle at the upper joint: with l1, l2 and d all 0.4 it is
            // 0.16 / 0.32 = 0.5, or 60 degrees.
            float cosA = std::clamp((l1 * l1 + d * d - l2 * l2) / (2.0f * l1 * d), -1.0f, 1.0f);
            float sinA = std::sqrt(std::max(0.0f, 1.0f - cosA * cosA));
            // The joint bends where it bends now, drawn toward the hint by its weight.
            glm::vec3 bend = Across(b - a, dir);
            bend = glm::length(bend) > kEpsilon ? glm::normalize(bend) : glm::vec3(0.0f);
            const Hint& hint = _hints[limb];
            glm::vec3 toHint = Across(hint.position - a, dir);
            if (hint.weight > 0.0f && glm::length(toHint) > kEpsilon)
                bend = glm::mix(bend, glm::normalize(toHint), std::clamp(hint.weight, 0.0f, 1.0f));
            // A straight limb without a usable hint has no bend direction, so down is taken, or +Z
            // when the limb runs nearly vertical and down would leave little across it.
            if (glm::length(bend) <= kEpsilon)
                bend = Across(std::abs(dir.y) < 0.9f ? glm::vec3(0, -1, 0) : glm::vec3(0, 0, 1), dir);
            bend = glm::normalize(bend);
            glm::vec3 joint = a + dir * (l1 * cosA) + bend * (l1 * sinA);
            Touch(*upper);
            Touch(*mid);
            upper->SetRotation(Turn(b - a, joint - a) * upper->Rotation());
            // Read again because turning the upper bone has moved this joint and the end.
            glm::vec3 nb = mid->Position();
            mid->SetRotation(Turn(end->Position() - nb, a + dir * d - nb) * mid->Rotation());
        }
    }
    if (rw > 0.0f) {
        Touch(*end);
        end->SetRotation(glm::slerp(end->Rotation(), goal.rotation, rw));
    }
}

void AnimatorIK::LookAt(Animator& animator) {
    float w = std::clamp(lookAtWeight, 0.0f, 1.0f);
    if (w <= 0.0f)
        return;
    Transform* head = animator.GetBoneTransform(HumanBodyBones::Head);
    if (!head)
        return;
    glm::vec3 to = lookAtPosition - head->Position();
    if (glm::length(to) <= kEpsilon)
        return;
    Touch(*head);
    glm::quat now = head->Rotation();
    // Takes the bone's local +Z as its facing and goes w of the way to the full turn.
    head->SetRotation(glm::slerp(now, Turn(now * glm::vec3(0, 0, 1), to) * now, w));
}

} // namespace engine
