/*
 * Moves and turns an object around the pose it had at Start, in step with an animator's state
 * time. LateUpdate turns that time into a swing through SwingAt and adds the scaled amplitudes to
 * the rest pose, so nothing builds up from frame to frame.
 */
#include "game/activities/AnimatorSweep.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

#include <cmath>
#include <glm/gtc/constants.hpp>

namespace game {

void AnimatorSweep::Start() {
    if (!animator)
        animator = GetGameObject()->GetComponentInParent<engine::Animator>();
    engine::Transform& t = GetTransform();
    // A UI element rests at its anchored position, which has no z. LateUpdate makes the same
    // choice, so both work in the same coordinates.
    if (auto* rect = GetGameObject()->GetComponent<engine::RectTransform>())
        _restPosition = glm::vec3(rect->anchoredPosition, 0.0f);
    else
        _restPosition = t.LocalPosition();
    _restAngles = t.LocalEulerAngles();
    // Until this is set, LateUpdate would swing around zero instead of the rest pose.
    _rested = true;
}

float AnimatorSweep::SwingAt(float normalizedTime) const {
    // Keeps the fraction of the pass: 2.25 gives 0.25, and -0.25 gives 0.75.
    const float phase = normalizedTime - std::floor(normalizedTime);
    if (!linear)
        return std::sin(phase * glm::two_pi<float>());
    // 0 → 1 → 0 → -1 → 0 over the four quarters.
    if (phase < 0.25f)
        return phase * 4.0f;
    // Falls from 1 at phase 0.25 through 0 at 0.5 to -1 at 0.75, where the last quarter takes
    // over.
    if (phase < 0.75f)
        return 2.0f - phase * 4.0f;
    return phase * 4.0f - 4.0f;
}

void AnimatorSweep::LateUpdate() {
    engine::Animator* a = animator.Get();
    if (!a || !_rested || !a->IsActiveAndEnabled())
        return;
    const float swing = SwingAt(a->GetCurrentAnimatorStateInfo().normalizedTime);
    engine::Transform& t = GetTransform();
    const glm::vec3 position = _restPosition + positionAmplitude * swing;
    if (auto* rect = GetGameObject()->GetComponent<engine::RectTransform>())
        rect->anchoredPosition = glm::vec2(position);
    else
        t.SetLocalPosition(position);
    t.SetLocalEulerAngles(_restAngles + angleAmplitude * swing);
}

void AnimatorSweep::Reflect(engine::TypeBuilder<AnimatorSweep>& t) {
    t.Field("animator", &AnimatorSweep::animator)
        .Field("positionAmplitude", &AnimatorSweep::positionAmplitude)
        .Field("angleAmplitude", &AnimatorSweep::angleAmplitude)
        .Field("linear", &AnimatorSweep::linear);
}

} // namespace game
