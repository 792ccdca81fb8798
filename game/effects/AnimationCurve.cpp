/*
 * Evaluates a curve by finding the two keys around a time and blending them with a cubic.
 */
#include "game/effects/AnimationCurve.h"

#include "engine/serialize/Reflect.h"

#include <cmath>

namespace game {

void AnimationCurve::Key::Reflect(engine::TypeBuilder<Key>& t) {
    t.Field("time", &Key::time)
        .Field("value", &Key::value)
        .Field("inTangent", &Key::inTangent)
        .Field("outTangent", &Key::outTangent);
}

void AnimationCurve::Reflect(engine::TypeBuilder<AnimationCurve>& t) {
    t.Field("keys", &AnimationCurve::keys);
}

// The tangents stay Auto, so Evaluate draws a straight line. timeStart should be below timeEnd.
AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    AnimationCurve c;
    c.keys = {{timeStart, valueStart}, {timeEnd, valueEnd}};
    return c;
}

AnimationCurve AnimationCurve::Constant(float value) {
    AnimationCurve c;
    c.keys = {{0.0f, value}};
    return c;
}

float AnimationCurve::Evaluate(float time) const {
    if (keys.empty())
        return 0.0f;
    if (keys.size() == 1 || time <= keys.front().time)
        return keys.front().value;
    if (time >= keys.back().time)
        return keys.back().value;
    // A few keys: a scan, which also stays defined for keys out of order.
    size_t n = 1;
    // Stops at the first key later than time, or at the last key. With keys at 0, 1 and 2, time 1
    // selects the segment from 1 to 2.
    while (n + 1 < keys.size() && keys[n].time <= time)
        ++n;
    const Key& a = keys[n - 1];
    const Key& b = keys[n];
    float span = b.time - a.time;
    // Keys out of order can give a span of zero or less; the negated test also catches NaN before
    // the division.
    if (!(span > 0.0f))
        return b.value;
    float slope = (b.value - a.value) / span;
    float m0 = std::isnan(a.outTangent) ? slope : a.outTangent;
    float m1 = std::isnan(b.inTangent) ? slope : b.inTangent;
    // From (0, 0) to (1, 10) with Auto tangents, time 0.25 gives u = 0.25 and the result 2.5.
    float u = (time - a.time) / span;
    float u2 = u * u;
    float u3 = u2 * u;
    // Cubic Hermite basis; with both tangents equal to the slope it is a straight line.
    return (2 * u3 - 3 * u2 + 1) * a.value + (u3 - 2 * u2 + u) * span * m0 + (-2 * u3 + 3 * u2) * b.value +
           (u3 - u2) * span * m1;
}

} // namespace game
