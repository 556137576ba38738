#pragma once
// A float that stays within 0..1 whatever is written to it. Fill amounts are
// read back by game code (a bar fills "while below 0.99"), so the clamp has to
// happen on every write, not only when the bar is drawn.
namespace cb {

class UnitFloat {
public:
    UnitFloat(float v = 0) : v_(clamp(v)) {}
    UnitFloat& operator=(float v) { v_ = clamp(v); return *this; }
    UnitFloat& operator+=(float d) { return *this = v_ + d; }
    UnitFloat& operator-=(float d) { return *this = v_ - d; }
    operator float() const { return v_; }

private:
    // NaN becomes 0, like any other value below the range.
    static float clamp(float v) { return !(v > 0) ? 0.0f : v > 1 ? 1.0f : v; }
    float v_;
};

}  // namespace cb
