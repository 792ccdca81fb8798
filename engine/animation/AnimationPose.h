#pragma once

#include <cstddef>
#include <cstdint>
#include <glm/vec4.hpp>
#include <vector>

namespace engine {

// The values an animator drives, one slot per bound channel (a bone's
// rotation, a rect's size, ...), each with how much of it the pose holds
// (0: nothing, the layers below or the rest value show through).
// Rotations are quaternions stored as x, y, z, w.
struct AnimationPose {
    std::vector<glm::vec4> values;
    std::vector<float> weights;

    void Clear(size_t channels) {
        values.resize(channels);
        weights.assign(channels, 0.0f);
    }

    // Blends toward `to` by t (0 keeps this, 1 is `to`); a slot only one side
    // holds fades in or out with its weight.
    void BlendToward(const AnimationPose& to, float t, const std::vector<uint8_t>& isRotation);

    static glm::vec4 Mix(glm::vec4 a, glm::vec4 b, float t, bool rotation);
};

} // namespace engine
