// Every component type the game registers, engine and packages included: each
// field its list reflects, set away from its default, survives the copy that
// instantiate makes.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>

#include "engine/core/assets.h"
#include "engine/core/event.h"
#include "engine/core/json_values.h"
#include "engine/core/object_assembly.h"
#include "engine/core/object_clone.h"
#include "engine/core/scene_builder.h"
#include "tests/game/game_fixture.h"

namespace cb::test {
namespace {

// One asset of each kind from the test data, for asset fields.
const std::map<std::string, std::string> kAssetFor = {
    {"sprite", "sprites/tiny.png"},
    {"texture", "sprites/tiny.png"},
    {"audio clip", "audio/click.json"},
    {"collision mesh", "resources/physics/ramp.mesh"},
    {"material", "materials/Plain.json"},
    {"navigation mesh", "resources/nav/nav_grid.navmesh"},
    {"lane graph", "traffic/Tiny.lanes.json"},
    {"sidewalk graph", "traffic/Tiny.sidewalks.json"},
};

// Objects outside the copied tree that references point at, one per type.
class Targets {
public:
    // Each target hangs under root_, while made_ holds plain pointers to the components in
    // registration order, so they may be used only as long as this Targets object lives.
    Targets() : root_(new GameObject("Targets")) {
        for (const TypeInfo* t : componentTypes()) {
            // A type that cannot be created gets no target of its own; a field that asks for it is
            // served by the first made component its accepts() takes.
            if (!t->create) continue;
            auto* go = new GameObject(cat("Target", t->name));
            Component* c = t->create();
            ObjectAssembly::adoptComponent(*go, c, *t);
            ObjectAssembly::adoptChild(*root_, go);
            made_.push_back(c);
        }
    }
    ~Targets() { delete root_; }
    // Null means that nothing made here fits the wanted type; setRef turns that into a reported
    // problem.
    Object* of(const TypeInfo& want) const {
        if (want.kind == TypeInfo::Kind::GameObject) return root_;
        if (want.kind == TypeInfo::Kind::Transform) return root_->transform();
        for (Component* c : made_)
            if (want.accepts(c)) return c;
        return nullptr;
    }

private:
    GameObject* root_;
    std::vector<Component*> made_;
};

// Takes the first candidate that differs from v and lies in the range. With a closed range of 0 to
// 1, v = 1 rejects 1.25 and gives 0.75. If none fits, v comes back unchanged and the test reports
// that the field kept its default.
float away(float v, const FieldRule* range) {
    for (float candidate : {v + 0.25f, v - 0.25f, v * 0.5f, v + 1.0f}) {
        // Halving 0 gives 0 again, and adding 0.25 to a very large float is lost in rounding, so a
        // candidate can equal v.
        if (candidate == v) continue;
        if (!range) return candidate;
        const bool lo = range->minOpen ? candidate > range->min : candidate >= range->min;
        const bool hi = range->maxOpen ? candidate < range->max : candidate <= range->max;
        if (lo && hi) return candidate;
    }
    return v;
}

// Sets every field (but those marked notCopied) to something other than what it holds.
class Perturber final : public FieldVisitor {
public:
    Perturber(const Targets& targets, Engine& engine) : targets_(targets), engine_(engine) {}
    std::vector<std::string> problems;
    std::vector<std::string> notCopied;  // left alone: a copy starts afresh with these

    void value(const char* name, ValueKind kind, void* p) override {
        // The name is kept because the test expects the fresh component's value for it in the
        // copy.
        if (rule(FieldRule::Kind::NotCopied)) return notCopied.push_back(name);
        perturb(name, kind, p);
    }
    void list(const char* name, const ListAdapter& a) override {
        if (rule(FieldRule::Kind::NotCopied)) return;
        // The list grows by one and only the new last element is changed, so an empty list ends
        // with one element at index 0 that is not the default.
        const std::size_t n = a.size(a.list);
        a.resize(a.list, n + 1);
        perturb(name, a.kind, a.at(a.list, n));
    }
    void ref(const char* name, RefBase& r, const TypeInfo& t) override {
        if (rule(FieldRule::Kind::NotCopied)) return;
        setRef(name, r, t);
    }
    void refList(const char* name, const RefListAdapter& a, const TypeInfo& t) override {
        if (rule(FieldRule::Kind::NotCopied)) return;
        const std::size_t n = a.size(a.list);
        a.resize(a.list, n + 1);
        setRef(name, a.at(a.list, n), t);
    }
    void record(const char*, const RecordAdapter& r) override {
        // The same visitor goes down into the record, so nested fields follow the same rules as
        // top-level ones.
        if (!rule(FieldRule::Kind::NotCopied)) r.fields(*this);
    }
    void recordList(const char*, const RecordListAdapter& a) override {
        if (rule(FieldRule::Kind::NotCopied)) return;
        const std::size_t n = a.size(a.list) + 1;
        a.resize(a.list, n);
        // Unlike the plain lists, the records already present are changed too, not just the added
        // one.
        for (std::size_t i = 0; i < n; ++i) a.at(a.list, i).fields(*this);
    }
    void asset(const char* name, const AssetAdapter& a) override {
        if (rule(FieldRule::Kind::NotCopied)) return;
        setAsset(name, a);
    }
    void assetList(const char* name, const AssetListAdapter& a) override {
        if (rule(FieldRule::Kind::NotCopied)) return;
        const std::size_t n = a.size(a.list);
        a.resize(a.list, n + 1);
        setAsset(name, a.at(a.list, n));
    }
    void event(const char* name, Event& e) override {
        if (rule(FieldRule::Kind::NotCopied)) return;
        Object* target = targets_.of(typeOf<GameObject>());
        if (!target) problems.push_back(cat(name, ": no call target"));
        // The call is never fired here; it only has to come through the copy as data, with its
        // target and method name intact.
        e.persistent.push_back(PersistentCall{RefBase(target), "Perturbed", std::monostate{}});
    }

private:
    void perturb(const char* name, ValueKind kind, void* p) {
        const FieldRule* names = rule(FieldRule::Kind::Names);
        const FieldRule* range = rule(FieldRule::Kind::Range);
        switch (kind) {
            case ValueKind::Bool: *static_cast<bool*>(p) = !*static_cast<bool*>(p); break;
            case ValueKind::Int: {
                int& v = *static_cast<int*>(p);
                if (names) {
                    // An integer with a names rule is an index and must stay below count: with 3
                    // names, 2 wraps round to 0.
                    v = (v + 1) % names->count;
                    break;
                }
                const int from = v;
                v = from + 1;
                // Steps down only when the step up leaves the range: with a maximum of 5, 4
                // becomes 5 and 5 becomes 4.
                if (range && v > range->max) v = from - 1;
                break;
            }
            case ValueKind::Float: *static_cast<float*>(p) = away(*static_cast<float*>(p), range); break;
            case ValueKind::Double: *static_cast<double*>(p) = away(static_cast<float>(*static_cast<double*>(p)), range); break;
            case ValueKind::String: {
                std::string& s = *static_cast<std::string*>(p);
                // Moves to the next name and wraps after the last. A negative index, for a string
                // not among the names, is treated as 0, so the second name is chosen if there is
                // one.
                if (names) s = names->names[(std::max(ruleNameIndex(*names, s), 0) + 1) % names->count];
                else s += "x";
                break;
            }
            case ValueKind::Vec2: *static_cast<Vec2*>(p) += Vec2(0.25f); break;
            case ValueKind::Vec3: *static_cast<Vec3*>(p) += Vec3(0.25f); break;
            case ValueKind::Vec4: *static_cast<Vec4*>(p) += Vec4(0.25f); break;
            // Multiplying by a rotation keeps a unit quaternion at unit length, which adding to
            // its parts would not.
            case ValueKind::Quat: *static_cast<Quat*>(p) = eulerDegrees({10, 20, 30}) * *static_cast<Quat*>(p); break;
            case ValueKind::Color: {
                Color& c = *static_cast<Color*>(p);
                // Changing red alone is enough, and the direction keeps it within 0 to 1: 1
                // becomes 0.75 and 0 becomes 0.25.
                c.r = c.r > 0.5f ? c.r - 0.25f : c.r + 0.25f;
                break;
            }
        }
        (void)name;
    }
    void setRef(const char* name, RefBase& r, const TypeInfo& t) {
        Object* o = targets_.of(t);
        if (!o) problems.push_back(cat(name, ": no object of type ", t.name, " to refer to"));
        r.set(o);
    }
    void setAsset(const char* name, const AssetAdapter& a) {
        // An asset kind without an entry in kAssetFor is reported for each field that uses it, and
        // the slot keeps its old value.
        auto it = kAssetFor.find(a.kind.name);
        if (it == kAssetFor.end()) return problems.push_back(cat(name, ": no test asset of kind ", a.kind.name));
        std::string err;
        auto asset = engine_.assets().get(a.kind, it->second, err);
        if (!asset) return problems.push_back(cat(name, ": ", err));
        a.set(a.slot, asset);
    }
    const Targets& targets_;
    Engine& engine_;
};

Json dataOf(Component& c) {
    Json j = dumpComponent(c);
    j.erase("state");  // run-time state is no data and is not copied
    return j;
}

class RegisteredComponentsTest : public GameTest {};

TEST_F(RegisteredComponentsTest, EveryReflectedFieldSurvivesACopy) {
    // Declared before the loop so that it outlives the objects built for each type, whose
    // references point into it.
    const Targets targets;
    int covered = 0;
    for (const TypeInfo* type : componentTypes()) {
        if (!type->create) continue;
        SCOPED_TRACE(type->name);
        ++covered;
        // An untouched component of the same type supplies the default values for both comparisons
        // below.
        std::unique_ptr<GameObject> fresh(new GameObject("Fresh"));
        Component* plain = type->create();
        ObjectAssembly::adoptComponent(*fresh, plain, *type);

        std::unique_ptr<GameObject> original(new GameObject("Original"));
        Component* c = type->create();
        ObjectAssembly::adoptComponent(*original, c, *type);
        Perturber perturb(targets, engine());
        c->fields(perturb);
        // Runs after the visitor, so the flag is off whatever the visitor did to it.
        if (type->isBehaviour) static_cast<Behaviour*>(c)->setEnabled(false);
        for (const std::string& p : perturb.problems) ADD_FAILURE() << p;

        const Json before = dataOf(*plain), set = dataOf(*c);
        const auto runTime = [&](const std::string& k) {
            return std::find(perturb.notCopied.begin(), perturb.notCopied.end(), k) != perturb.notCopied.end();
        };
        for (auto it = set.begin(); it != set.end(); ++it) {
            // The type name is equal in both dumps by nature. For any other field, a value still
            // at its default would make the copy check below prove nothing.
            if (it.key() != "type" && !runTime(it.key())) {
                EXPECT_NE(before[it.key()], it.value()) << "field '" << it.key() << "' kept its default";
            }
        }

        std::unique_ptr<GameObject> copy(cloneObjectTree(*original));
        // The object brings one component of its own and the adopted one follows at index 1.
        // Stopping here keeps the next line from reading past the end.
        ASSERT_EQ(copy->components().size(), 2u);
        const Json got = dataOf(*copy->components()[1]);
        for (auto it = set.begin(); it != set.end(); ++it)
            EXPECT_EQ(got[it.key()], runTime(it.key()) ? before[it.key()] : it.value()) << "field '" << it.key() << "'";
    }
    // With no creatable type registered the loop would check nothing and still pass.
    EXPECT_GT(covered, 0);
}

}  // namespace
}  // namespace cb::test
