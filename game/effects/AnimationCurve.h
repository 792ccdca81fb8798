#pragma once

#include <limits>
#include <vector>

namespace engine {
template <class T>
class TypeBuilder;
}

namespace game {

// An editor-authored curve: keys of (time, value) joined by cubic Hermite
// segments. A key without tangents joins its neighbours in straight lines.
// Before the first key and after the last the curve stays flat.
struct AnimationCurve {
    struct Key {
        static constexpr float Auto = std::numeric_limits<float>::quiet_NaN();
        float time = 0.0f;
        float value = 0.0f;
        float inTangent = Auto;
        float outTangent = Auto;
        static void Reflect(engine::TypeBuilder<Key>& t);
    };

    std::vector<Key> keys;

    // 0 for a curve with no keys. Keys are expected in time order.
    float Evaluate(float time) const;

    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    static AnimationCurve Constant(float value);

    static void Reflect(engine::TypeBuilder<AnimationCurve>& t);
};

} // namespace game
