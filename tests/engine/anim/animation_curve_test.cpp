/*
 * Checks how a curve of keys turns a time into a value. The tests build small curves from keys
 * written as time, value, incoming slope and outgoing slope, then compare evaluate() with numbers
 * worked out by hand. Later tests cover input with no ordinary answer, such as an empty curve or
 * two keys at one time, and the ordering rule that check() reports.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/anim/animation_curve.h"

namespace cb::test {

// Ease from 0 to 10 over 2 s with flat ends, then a linear ramp down to 4 at 3 s.
AnimationCurve threeKeys() {
    return AnimationCurve{{{0, 0, 0, 0}, {2, 10, 0, -6}, {3, 4, -6, 0}}};
}

TEST(AnimationCurve, EvaluatesAtKeysBetweenThemAndClampsBeyond) {
    const AnimationCurve c = threeKeys();
    struct Case { float t; float expected; const char* why; };
    const Case cases[] = {
        {0, 0, "first key"},
        {2, 10, "middle key"},
        {3, 4, "last key"},
        {1, 5, "flat tangents: half way is half the value"},
        // s = 0.25 between flat keys: 3s^2 - 2s^3 = 0.15625
        {0.5f, 1.5625f, "flat tangents: ease in"},
        {2.5f, 7, "matching tangents on a straight segment stay straight"},
        {-5, 0, "before the first key"},
        {99, 4, "after the last key"},
    };
    for (const Case& k : cases) EXPECT_NEAR(c.evaluate(k.t), k.expected, 1e-5f) << k.why << " (t=" << k.t << ")";
}

TEST(AnimationCurve, UsesBothTangentsOfASegment) {
    // v0=0, v1=0 over 1 s, leaving at slope 4 and arriving at slope 4:
    // h10*4 + h11*4 at s=0.5 is (0.125 - 0.125)*4 = 0; at s=0.25: (0.140625 - 0.046875)*4 = 0.375.
    const AnimationCurve c{{{0, 0, 0, 4}, {1, 0, 4, 0}}};
    EXPECT_NEAR(c.evaluate(0.5f), 0.0f, 1e-6f);
    EXPECT_NEAR(c.evaluate(0.25f), 0.375f, 1e-6f);
    EXPECT_NEAR(c.evaluate(0.75f), -0.375f, 1e-6f);
}

TEST(AnimationCurve, DegenerateCurvesStayFinite) {
    EXPECT_EQ(AnimationCurve{}.evaluate(1), 0.0f);
    EXPECT_EQ((AnimationCurve{{{1, 7, 0, 0}}}).evaluate(-3), 7.0f);
    EXPECT_EQ((AnimationCurve{{{1, 7, 0, 0}}}).evaluate(3), 7.0f);
    const float inf = std::numeric_limits<float>::infinity();
    // An infinite outgoing slope makes a step: the value holds at 1 up to the next key and becomes
    // 5 exactly there.
    const AnimationCurve step{{{0, 1, 0, inf}, {1, 5, 0, 0}}};
    EXPECT_EQ(step.evaluate(0.99f), 1.0f);
    EXPECT_EQ(step.evaluate(1), 5.0f);
    // Two keys share time 1, so the segment between them has no length; the result there only has
    // to be finite. A NaN time gives the first key's value.
    const AnimationCurve sameTime{{{0, 1, 0, 0}, {1, 2, 0, 0}, {1, 3, 0, 0}, {2, 3, 0, 0}}};
    EXPECT_TRUE(std::isfinite(sameTime.evaluate(1)));
    EXPECT_EQ(sameTime.evaluate(std::nanf("")), 1.0f);
}

TEST(AnimationCurve, CheckNamesKeysOutOfOrder) {
    std::string err;
    EXPECT_TRUE(threeKeys().check(err));
    // The times run 0, 2, 1, so the key at index 2 is the one that goes backwards. Evaluating such
    // a curve must still give a finite number.
    const AnimationCurve bad{{{0, 0, 0, 0}, {2, 1, 0, 0}, {1, 2, 0, 0}}};
    EXPECT_FALSE(bad.check(err));
    EXPECT_NE(err.find("keys[2]"), std::string::npos) << err;
    EXPECT_TRUE(std::isfinite(bad.evaluate(1.5f)));
}

TEST(AnimationCurve, LinearAndConstantHelpers) {
    EXPECT_NEAR(AnimationCurve::linear(0, 0, 4, 2).evaluate(1), 0.5f, 1e-6f);
    EXPECT_EQ(AnimationCurve::constant(0, 1, 3).evaluate(0.3f), 3.0f);
}

}  // namespace cb::test
