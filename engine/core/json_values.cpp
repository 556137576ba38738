/*
 * Converts between JSON and the field values named by a ValueKind, with readable errors, and
 * offers checks on whole JSON trees. `readValue` and `writeValue` work through untyped pointers,
 * so the kind given must be the real type of the object pointed at. A failed read returns false
 * and leaves a message in `error` that says what was expected and what was found. What
 * `writeValue` produces is in a form that `readValue` takes back.
 */
#include "engine/core/json_values.h"

#include <cmath>
#include <utility>
#include <vector>

#include "engine/core/log.h"

namespace cb {
namespace {

// Wants exactly `n` numbers and converts each to float. Elements go straight to `out`, so on a bad
// one those before it have already been stored: [1, "x"] writes 1 and then returns false.
bool readFloats(const Json& j, float* out, std::size_t n, std::string& error, const char* what) {
    if (!j.is_array() || j.size() != n) {
        error = cat("expected ", what, " (an array of ", n, " numbers), got ", describe(j));
        return false;
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (!j[i].is_number()) {
            error = cat("expected ", what, " (an array of ", n, " numbers), element ", i, " is ", describe(j[i]));
            return false;
        }
        out[i] = j[i].get<float>();
    }
    return true;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// Phrased with an article to fit after "expected " in the message `readValue` builds; float and
// double share one wording because JSON has a single number type.
const char* valueKindName(ValueKind k) {
    switch (k) {
        case ValueKind::Bool: return "a bool";
        case ValueKind::Int: return "an integer";
        case ValueKind::Float: return "a number";
        case ValueKind::Double: return "a number";
        case ValueKind::String: return "a string";
        case ValueKind::Vec2: return "a 2-vector";
        case ValueKind::Vec3: return "a 3-vector";
        case ValueKind::Vec4: return "a 4-vector";
        case ValueKind::Quat: return "a rotation";
        case ValueKind::Color: return "a colour";
    }
    return "?";
}

// `dump` keeps the quotes of a string, so the text "5" and the number 5 can be told apart in a
// message.
std::string describe(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return cat("the bool ", j.dump());
        case Json::value_t::string: return cat("the string ", j.dump());
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float: return cat("the number ", j.dump());
        case Json::value_t::array: return cat("an array of ", j.size());
        case Json::value_t::object: return "an object";
        default: return "an unreadable value";
    }
}

bool readValue(ValueKind kind, const Json& j, void* p, std::string& error) {
    auto wrong = [&] {
        error = cat("expected ", valueKindName(kind), ", got ", describe(j));
        return false;
    };
    switch (kind) {
        case ValueKind::Bool:
            if (!j.is_boolean()) return wrong();
            *static_cast<bool*>(p) = j.get<bool>();
            return true;
        case ValueKind::Int: {
            // Refuses a float even when it is whole, such as 1.0.
            if (!j.is_number_integer()) return wrong();
            // Read wide first so the range can be tested before narrowing: 3000000000 is reported
            // instead of wrapping.
            const auto v = j.get<long long>();
            if (v < INT32_MIN || v > INT32_MAX) {
                error = cat("the integer ", v, " is out of range");
                return false;
            }
            *static_cast<int*>(p) = static_cast<int>(v);
            return true;
        }
        case ValueKind::Float:
            if (!j.is_number()) return wrong();
            *static_cast<float*>(p) = j.get<float>();
            return true;
        case ValueKind::Double:
            if (!j.is_number()) return wrong();
            *static_cast<double*>(p) = j.get<double>();
            return true;
        case ValueKind::String:
            if (!j.is_string()) return wrong();
            *static_cast<std::string*>(p) = j.get<std::string>();
            return true;
        case ValueKind::Vec2: return readFloats(j, &(*static_cast<Vec2*>(p))[0], 2, error, "a 2-vector");
        case ValueKind::Vec3: return readFloats(j, &(*static_cast<Vec3*>(p))[0], 3, error, "a 3-vector");
        case ValueKind::Vec4: return readFloats(j, &(*static_cast<Vec4*>(p))[0], 4, error, "a 4-vector");
        case ValueKind::Quat: {
            // Four numbers are a quaternion; any other value goes on to be read as three angles.
            if (j.is_array() && j.size() == 4) {
                // The JSON order is x, y, z, w, while the constructor takes w first. Normalising
                // makes [0, 0, 0, 2] the identity rotation.
                float q[4];
                if (!readFloats(j, q, 4, error, "a quaternion")) return false;
                *static_cast<Quat*>(p) = glm::normalize(Quat(q[3], q[0], q[1], q[2]));
                return true;
            }
            Vec3 e;
            if (!readFloats(j, &e[0], 3, error, "a rotation in degrees")) return false;
            *static_cast<Quat*>(p) = eulerDegrees(e);
            return true;
        }
        case ValueKind::Color: {
            Color& c = *static_cast<Color*>(p);
            if (j.is_string()) {
                const std::string s = j.get<std::string>();
                if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
                    float ch[4] = {1, 1, 1, 1};
                    bool ok = true;
                    // Each step reads one pair of digits after the '#'. For "#FF8000", i = 2 takes
                    // "80", 8 * 16 + 0 = 128, and stores 128 / 255, about 0.502, in ch[1]. Seven
                    // characters give three rounds, leaving alpha at 1, and nine give four.
                    for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
                        const int hi = hexDigit(s[i + 1]), lo = hexDigit(s[i + 2]);
                        if (hi < 0 || lo < 0) ok = false;
                        ch[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
                    }
                    if (ok) {
                        c = Color{ch[0], ch[1], ch[2], ch[3]};
                        return true;
                    }
                }
                error = cat("expected a colour (\"#RRGGBB\", \"#RRGGBBAA\" or an array), got ", describe(j));
                return false;
            }
            if (j.is_array() && j.size() == 3) {
                float v[3];
                if (!readFloats(j, v, 3, error, "a colour")) return false;
                c = Color{v[0], v[1], v[2], 1};
                return true;
            }
            // Also takes whatever is neither a string nor an array of three, so that the message
            // comes from `readFloats`.
            float v[4];
            if (!readFloats(j, v, 4, error, "a colour")) return false;
            c = Color{v[0], v[1], v[2], v[3]};
            return true;
        }
    }
    return wrong();
}

Json writeValue(ValueKind kind, const void* p) {
    switch (kind) {
        case ValueKind::Bool: return *static_cast<const bool*>(p);
        case ValueKind::Int: return *static_cast<const int*>(p);
        case ValueKind::Float: return *static_cast<const float*>(p);
        case ValueKind::Double: return *static_cast<const double*>(p);
        case ValueKind::String: return *static_cast<const std::string*>(p);
        case ValueKind::Vec2: { auto& v = *static_cast<const Vec2*>(p); return Json::array({v.x, v.y}); }
        case ValueKind::Vec3: { auto& v = *static_cast<const Vec3*>(p); return Json::array({v.x, v.y, v.z}); }
        case ValueKind::Vec4: { auto& v = *static_cast<const Vec4*>(p); return Json::array({v.x, v.y, v.z, v.w}); }
        case ValueKind::Quat: {
            const Vec3 e = toEulerDegrees(*static_cast<const Quat*>(p));
            return Json::array({e.x, e.y, e.z});
        }
        case ValueKind::Color: { auto& c = *static_cast<const Color*>(p); return Json::array({c.r, c.g, c.b, c.a}); }
    }
    return nullptr;
}

// Walks with its own stack instead of recursion, so the depth of the data cannot exhaust the call
// stack. The root counts as level 1 and plain values count for nothing: with a limit of 2, [[1]]
// passes and [[[1]]] is refused. The result is empty when the depth is within the limit.
std::string jsonTooDeep(const Json& j, int limit) {
    std::vector<std::pair<const Json*, int>> open{{&j, 1}};
    while (!open.empty()) {
        const auto [v, depth] = open.back();
        open.pop_back();
        if (!v->is_structured()) continue;
        if (depth > limit) return cat("the data nests deeper than ", limit, " levels of lists and objects");
        for (const Json& e : *v)
            if (e.is_structured()) open.emplace_back(&e, depth + 1);
    }
    return {};
}

// Not symmetric: `e` says what to look for in `a`. Arrays must agree in length, but an object may
// hold keys `e` does not mention: {"x": 1.005, "y": 2} matches {"x": 1} at a tolerance of 0.01.
bool jsonNear(const Json& a, const Json& e, double tol) {
    if (a.is_number() && e.is_number()) return std::abs(a.get<double>() - e.get<double>()) <= tol;
    if (a.is_array() && e.is_array()) {
        if (a.size() != e.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!jsonNear(a[i], e[i], tol)) return false;
        return true;
    }
    if (a.is_object() && e.is_object()) {
        for (auto it = e.begin(); it != e.end(); ++it)
            if (!a.contains(it.key()) || !jsonNear(a[it.key()], it.value(), tol)) return false;
        return true;
    }
    // A reference is dumped as {"ref": path}; a bare path string matches it.
    if (a.is_object() && e.is_string() && a.contains("ref")) return a["ref"] == e;
    // Strings, bools, nulls and values of differing types are compared exactly, without the
    // tolerance.
    return a == e;
}

}  // namespace cb
