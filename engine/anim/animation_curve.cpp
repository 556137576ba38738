/*
 * Evaluates keyframe curves as cubic Hermite segments. evaluate bisects for the segment around t
 * and blends its end values and slopes, while check reports disordered or non-finite keys to
 * callers that want to refuse them. constant and linear build two-key curves that take the same
 * path.
 */
#include "engine/anim/animation_curve.h"

#include <cmath>

#include "engine/core/log.h"

namespace cb {

float AnimationCurve::evaluate(float t) const {
    if (keys.empty()) return 0;
    if (std::isnan(t)) return keys.front().value;
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    // The segment [lo, hi] holding t, searched by hand so that keys out of
    // order still give a defined (if meaningless) answer.
    std::size_t lo = 0, hi = keys.size() - 1;
    // With finite key times this keeps keys[lo].time <= t < keys[hi].time; the end tests above
    // make it true at the start.
    while (hi - lo > 1) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (keys[mid].time <= t) lo = mid;
        else hi = mid;
    }
    const Keyframe& a = keys[lo];
    const Keyframe& b = keys[hi];
    const float span = b.time - a.time;
    // Negated so that a NaN span ends here too.
    if (!(span > 0)) return b.value;
    if (!std::isfinite(a.outTangent) || !std::isfinite(b.inTangent)) return a.value;
    const float s = (t - a.time) / span;
    const float s2 = s * s, s3 = s2 * s;
    const float h00 = 2 * s3 - 3 * s2 + 1;
    const float h10 = s3 - 2 * s2 + s;
    const float h01 = -2 * s3 + 3 * s2;
    const float h11 = s3 - s2;
    // Slopes are per unit of time and s runs from 0 to 1, hence the span factors. Keys (0, 0) and
    // (2, 4) with slope 2 give 0.5 + 2 - 0.5 = 2 at t = 1.
    return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

bool AnimationCurve::check(std::string& error) const {
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const Keyframe& k = keys[i];
        if (!std::isfinite(k.time) || !std::isfinite(k.value)) {
            error = cat("keys[", i, "]: time and value must be finite numbers");
            return false;
        }
        if (i > 0 && k.time < keys[i - 1].time) {
            error = cat("keys[", i, "]: time ", k.time, " comes before the previous key's ", keys[i - 1].time);
            return false;
        }
    }
    return true;
}

AnimationCurve AnimationCurve::constant(float t0, float t1, float value) {
    return AnimationCurve{{{t0, value, 0, 0}, {t1, value, 0, 0}}};
}

AnimationCurve AnimationCurve::linear(float t0, float v0, float t1, float v1) {
    const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0;
    return AnimationCurve{{{t0, v0, slope, slope}, {t1, v1, slope, slope}}};
}

}  // namespace cb
