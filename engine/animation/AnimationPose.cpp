/*
 * Blends poses slot by slot, treating value and weight separately.
 */
#include "engine/animation/AnimationPose.h"

#include <glm/gtc/quaternion.hpp>

namespace engine {

glm::vec4 AnimationPose::Mix(glm::vec4 a, glm::vec4 b, float t, bool rotation) {
    if (t <= 0.0f)
        return a;
    if (t >= 1.0f)
        return b;
    if (!rotation)
        return a + (b - a) * t;
    glm::quat q = glm::slerp(glm::quat(a.w, a.x, a.y, a.z), glm::quat(b.w, b.x, b.y, b.z), t);
    return {q.x, q.y, q.z, q.w};
}

// `to` and isRotation need at least as many entries as this pose has weights.
void AnimationPose::BlendToward(const AnimationPose& to, float t, const std::vector<uint8_t>& isRotation) {
    const size_t n = weights.size();
    for (size_t c = 0; c < n; ++c) {
        const float wa = weights[c], wb = to.weights[c];
        if (wb > 0.0f && wa > 0.0f) {
            values[c] = Mix(values[c], to.values[c], t, isRotation[c] != 0);
            weights[c] = wa + (wb - wa) * t;
        } else if (wb > 0.0f) {
            // Our own value means nothing at weight 0, so the other is taken whole and only the
            // weight fades: 1 at t 0.25 gives 0.25.
            values[c] = to.values[c];
            weights[c] = wb * t;
        } else {
            weights[c] = wa * (1.0f - t);
        }
    }
}

} // namespace engine
