/*
 * Evaluates curves at chosen times and compares the results with values worked out by hand:
 * straight and eased segments, the flat stretches outside the keys, and the empty curve, which
 * gives 0. A second test feeds badly ordered keys and asks only for finite results.
 */
#include "game/effects/AnimationCurve.h"

#include <gtest/gtest.h>

#include <cmath>

using game::AnimationCurve;

namespace {

TEST(AnimationCurveTest, EvaluatesKeysSegmentsAndFlatEnds) {
    using Key = AnimationCurve::Key;
    AnimationCurve empty;
    AnimationCurve linear = AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 2.0f);
    AnimationCurve constant = AnimationCurve::Constant(0.7f);
    // Flat tangents at both ends: 3u^2 - 2u^3.
    AnimationCurve smooth;
    // The inner tangents are 0 and the outer ones, which border no segment, stay Auto. At u = 0.25
    // the formula gives 0.1875 - 0.03125 = 0.15625.
    smooth.keys = {Key{0.0f, 0.0f, Key::Auto, 0.0f}, Key{1.0f, 1.0f, 0.0f, Key::Auto}};
    // Three keys without tangents: straight lines between them.
    AnimationCurve bump;
    bump.keys = {Key{0.0f, 0.0f}, Key{0.5f, 1.0f}, Key{1.0f, 0.0f}};
    struct Case {
        const char* name;
        const AnimationCurve& curve;
        float time, value;
    };
    const Case cases[] = {
        {"empty", empty, 0.3f, 0.0f},
        {"linear start", linear, 0.0f, 0.0f},
        {"linear mid", linear, 0.25f, 0.5f},
        {"linear after", linear, 3.0f, 2.0f},
        {"linear before", linear, -1.0f, 0.0f},
        {"constant", constant, 5.0f, 0.7f},
        {"smooth quarter", smooth, 0.25f, 0.15625f},
        {"smooth half", smooth, 0.5f, 0.5f},
        {"bump up", bump, 0.25f, 0.5f},
        {"bump top", bump, 0.5f, 1.0f},
        {"bump down", bump, 0.75f, 0.5f},
        {"bump end", bump, 1.0f, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.curve.Evaluate(c.time), c.value, 1e-5f) << c.name;
}

TEST(AnimationCurveTest, KeysOutOfOrderOrAtOneTimeStayFinite) {
    using Key = AnimationCurve::Key;
    AnimationCurve curve;
    // Two keys at 0.5 make a segment of zero length, which could divide by zero, and the key at
    // 0.2 runs backwards in time.
    curve.keys = {Key{0.5f, 1.0f}, Key{0.5f, 2.0f}, Key{0.2f, 3.0f}};
    for (float t : {0.0f, 0.3f, 0.5f, 0.7f, 1.0f})
        EXPECT_TRUE(std::isfinite(curve.Evaluate(t))) << t;
}

} // namespace
