/*
 * Checks values against the rules declared for their fields and words the first breach as one line
 * of text, an empty string meaning that all passed. checkDeclaredRules hands a RuleChecker to
 * fields(), which calls it back for the fields it visits. Plain values and list elements go on to
 * checkValueRules, references to checkRef, and records to a nested checker whose error is handed
 * back up. describeRule supplies the wording, so a message and the rule it reports come from the
 * same FieldRule.
 */
#include "engine/core/field_check.h"

#include <cmath>

#include "engine/core/component.h"
#include "engine/core/data_paths.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace cb {

// Exact, case-sensitive match; the first of two equal names wins. -1 means not listed.
int ruleNameIndex(const FieldRule& r, std::string_view s) {
    for (int i = 0; i < r.count; ++i)
        if (s == r.names[i]) return i;
    return -1;
}

// The text has to read on after "must be", since callers build "must be at least 0 and below 1,
// got 1" from it.
std::string describeRule(const FieldRule& r) {
    switch (r.kind) {
        case FieldRule::Kind::Range: {
            // Unlimited on both sides still excludes NaN and infinity, which inRange refuses
            // before it looks at the bounds.
            if (r.min <= -kNoLimit && r.max >= kNoLimit) return "a finite number";
            if (r.max >= kNoLimit) return cat(r.minOpen ? "above " : "at least ", r.min);
            if (r.maxOpen) return cat("at least ", r.min, " and below ", r.max);
            return cat("between ", r.min, " and ", r.max);
        }
        case FieldRule::Kind::Names: {
            std::string s = "one of ";
            for (int i = 0; i < r.count; ++i) s += cat(i ? ", \"" : "\"", r.names[i], "\"");
            return s;
        }
        case FieldRule::Kind::Required: return "set";
        case FieldRule::Kind::NonEmpty: return "a list of at least one";
        case FieldRule::Kind::PlainName:
            return "a plain relative name (letters, digits, '_', '-', '.', ' ' and '/' between parts)";
        case FieldRule::Kind::HasComponent: return cat("an object with a ", r.component().name);
        case FieldRule::Kind::NotCopied: return "run-time state";
    }
    return "?";
}

namespace {

// An open bound excludes its own value: with min 0, max 1 and maxOpen, 0 passes and 1 fails.
bool inRange(const FieldRule& r, double v) {
    if (!std::isfinite(v)) return false;
    if (r.minOpen ? !(v > r.min) : !(v >= r.min)) return false;
    if (r.maxOpen ? !(v < r.max) : !(v <= r.max)) return false;
    return true;
}

// Returns false for a kind that isn't a single number and leaves `out` untouched.
bool numberOf(ValueKind kind, const void* p, double& out) {
    switch (kind) {
        case ValueKind::Int: out = *static_cast<const int*>(p); return true;
        case ValueKind::Float: out = *static_cast<const float*>(p); return true;
        case ValueKind::Double: out = *static_cast<const double*>(p); return true;
        default: return false;
    }
}

// Vectors are stored as consecutive floats.
int vectorSize(ValueKind k) {
    switch (k) {
        case ValueKind::Vec2: return 2;
        case ValueKind::Vec3: return 3;
        case ValueKind::Vec4: return 4;
        default: return 0;
    }
}

// A reference may hold a game object or one of its components; both lead to the game object. Null
// for anything else.
const GameObject* objectOf(const Object* o) {
    if (auto* go = dynamic_cast<const GameObject*>(o)) return go;
    if (auto* c = dynamic_cast<const Component*>(o)) return c->gameObject();
    return nullptr;
}

// Keeps the first error only. The visitor callbacks can't stop the walk over the fields, so each
// returns at once when an error is already held.
class RuleChecker final : public FieldVisitor {
public:
    explicit RuleChecker(std::string prefix = {}) : prefix_(std::move(prefix)) {}
    const std::string& error() const { return error_; }

    void value(const char* name, ValueKind kind, void* p) override {
        if (!error_.empty()) return;
        checkValue(name, kind, p);
    }
    void list(const char* name, const ListAdapter& a) override {
        if (!error_.empty()) return;
        const std::size_t n = a.size(a.list);
        if (rule(FieldRule::Kind::NonEmpty) && n == 0) return fail(name, "must list at least one element, got none");
        // Elements are checked under the list's own rules and named by index, as in "speeds[2]".
        for (std::size_t i = 0; i < n && error_.empty(); ++i) checkValue(cat(name, "[", i, "]"), a.kind, a.at(a.list, i));
    }
    void ref(const char* name, RefBase& r, const TypeInfo&) override {
        if (!error_.empty()) return;
        checkRef(name, r);
    }
    void refList(const char* name, const RefListAdapter& a, const TypeInfo&) override {
        if (!error_.empty()) return;
        const std::size_t n = a.size(a.list);
        if (rule(FieldRule::Kind::NonEmpty) && n == 0) return fail(name, "must list at least one reference, got none");
        for (std::size_t i = 0; i < n && error_.empty(); ++i) checkRef(cat(name, "[", i, "]"), a.at(a.list, i));
    }
    void record(const char* name, const RecordAdapter& r) override {
        if (!error_.empty()) return;
        nested(name, r);
    }
    void recordList(const char* name, const RecordListAdapter& a) override {
        if (!error_.empty()) return;
        const std::size_t n = a.size(a.list);
        if (rule(FieldRule::Kind::NonEmpty) && n == 0) return fail(name, "must list at least one element, got none");
        for (std::size_t i = 0; i < n && error_.empty(); ++i) nested(cat(name, "[", i, "]"), a.at(a.list, i));
    }
    void asset(const char* name, const AssetAdapter& a) override {
        if (!error_.empty()) return;
        if (rule(FieldRule::Kind::Required) && !a.get(a.slot)) fail(name, "must name an asset, got none");
    }
    void assetList(const char* name, const AssetListAdapter& a) override {
        if (!error_.empty()) return;
        const std::size_t n = a.size(a.list);
        if (rule(FieldRule::Kind::NonEmpty) && n == 0) return fail(name, "must list at least one asset, got none");
        // Empty slots are acceptable unless the field is Required; NonEmpty alone only asks for a
        // length above zero.
        if (!rule(FieldRule::Kind::Required)) return;
        for (std::size_t i = 0; i < n; ++i) {
            const AssetAdapter e = a.at(a.list, i);
            if (!e.get(e.slot)) return fail(cat(name, "[", i, "]"), "must name an asset, got none");
        }
    }

private:
    void fail(const std::string& name, const std::string& msg) {
        if (error_.empty()) error_ = cat("field '", prefix_, name, "': ", msg);
    }
    void checkValue(const std::string& name, ValueKind kind, const void* p) {
        if (std::string bad = checkValueRules(rules(), kind, p); !bad.empty()) fail(name, bad);
    }
    void checkRef(const std::string& name, const RefBase& ref) {
        const Object* o = ref.object();
        // An unset reference is judged by Required alone, so an optional one passes even with a
        // HasComponent rule.
        if (!o) {
            if (rule(FieldRule::Kind::Required)) fail(name, "must refer to an object, got none");
            return;
        }
        if (const FieldRule* r = rule(FieldRule::Kind::HasComponent)) {
            // The component may sit anywhere on the same game object: a reference to one component
            // passes if a sibling has the wanted type.
            const GameObject* go = objectOf(o);
            if (!go || !go->getComponent(r->component()))
                fail(name, cat("must be ", describeRule(*r), ", '", go ? go->path() : std::string("?"), "' has none"));
        }
    }
    // The prefix grows with depth: field "hp" in record "units[2]" is reported as 'units[2].hp'.
    void nested(const std::string& name, const RecordAdapter& r) {
        RuleChecker inner(cat(prefix_, name, "."));
        r.fields(inner);
        // Copied as it stands, because the inner checker has already added the full path; fail()
        // would wrap it a second time.
        if (!inner.error_.empty() && error_.empty()) error_ = inner.error_;
    }

    std::string prefix_;
    std::string error_;
};

}  // namespace

// `p` must point to a value of the type `kind` names, as the casts are unchecked. Rules are tried
// in order and the first broken one is reported; a rule that doesn't apply to the kind passes.
std::string checkValueRules(std::span<const FieldRule> rules, ValueKind kind, const void* p) {
    double v = 0;
    const bool number = numberOf(kind, p, v);
    const std::string* s = kind == ValueKind::String ? static_cast<const std::string*>(p) : nullptr;
    for (const FieldRule& r : rules) {
        switch (r.kind) {
            case FieldRule::Kind::Range:
                if (number && !inRange(r, v)) return cat("must be ", describeRule(r), ", got ", v);
                if (const int n = vectorSize(kind); n > 0) {
                    const float* x = static_cast<const float*>(p);
                    for (int i = 0; i < n; ++i)
                        if (!inRange(r, x[i]))
                            return cat("every element must be ", describeRule(r), ", element ", i, " is ", x[i]);
                }
                break;
            case FieldRule::Kind::Names:
                // An int field holds an index into the names: with three names 0 to 2 pass, and 3
                // is refused with "(or 0 to 2), got 3".
                if (kind == ValueKind::Int && (v < 0 || v >= r.count))
                    return cat("must be ", describeRule(r), " (or 0 to ", r.count - 1, "), got ", v);
                if (s && ruleNameIndex(r, *s) < 0)
                    return cat("must be ", describeRule(r), ", got \"", *s, "\"");
                break;
            case FieldRule::Kind::Required:
                // Only strings are tested here; a number is always set, and references and assets
                // are handled by RuleChecker.
                if (s && s->empty()) return "must not be empty";
                break;
            case FieldRule::Kind::PlainName:
                // An empty string passes, leaving it to Required to demand a value.
                if (s && !s->empty() && !isSafeDataPath(*s))
                    return cat("must be ", describeRule(r), ", got \"", *s, "\"");
                break;
            default: break;
        }
    }
    return {};
}

// The prefix goes in front of field names unchanged, so the caller includes any separator, such as
// the dot in "stats.".
std::string checkDeclaredRules(const RecordAdapter& r, const std::string& prefix) {
    RuleChecker check(prefix);
    r.fields(check);
    return check.error();
}

// Takes a non-const component because fields() hands out mutable pointers; the checker only reads
// through them.
std::string checkDeclaredRules(Component& c) {
    RuleChecker check;
    c.fields(check);
    return check.error();
}

}  // namespace cb
