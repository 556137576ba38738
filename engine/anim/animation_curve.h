#pragma once
// A curve of keyframes (time, value, tangents) evaluated with cubic Hermite
// interpolation; before the first key and after the last it holds the end
// values. A record, so components list it as a field ("curve": {"keys": [...]}).
#include <string>
#include <vector>

#include "engine/core/reflection.h"

namespace cb {

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;   // slope arriving at the key
    float outTangent = 0;  // slope leaving the key

    void fields(FieldVisitor& f) {
        f("time", time);
        f("value", value);
        f("inTangent", inTangent);
        f("outTangent", outTangent);
    }
};

struct AnimationCurve {
    std::vector<Keyframe> keys;  // ascending by time

    void fields(FieldVisitor& f) { f("keys", keys); }

    // 0 without keys. A non-finite tangent makes its segment a step (the
    // segment keeps its first key's value up to the next key).
    float evaluate(float t) const;
    // False, with the reason, when keys are out of order or not finite;
    // evaluate still returns a value for such a curve but not a meaningful one.
    bool check(std::string& error) const;

    static AnimationCurve constant(float t0, float t1, float value);
    static AnimationCurve linear(float t0, float v0, float t1, float v1);
};

}  // namespace cb
