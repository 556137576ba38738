/*
 * Copies listed fields between two components of one type in two passes: Recorder walks the
 * source's field list and appends entries for what it meets, then Player walks the target's list
 * and takes them back by position. Nothing ties an entry to a field name, so a field skipped in
 * one walk must be skipped in the other, or the later entries would land in the wrong fields. The
 * whole source is recorded before the target is written.
 */
#include "engine/core/field_copy.h"

#include <variant>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"

namespace cb {
namespace {

using Scalar = std::variant<bool, int, float, double, std::string, Vec2, Vec3, Vec4, Quat, Color>;

// Reads through an untyped pointer, so `k` must name the real type of the object at `p`; the
// variant alternative chosen here is what `store` later uses to pick its type.
Scalar load(ValueKind k, const void* p) {
    switch (k) {
        case ValueKind::Bool: return *static_cast<const bool*>(p);
        case ValueKind::Int: return *static_cast<const int*>(p);
        case ValueKind::Float: return *static_cast<const float*>(p);
        case ValueKind::Double: return *static_cast<const double*>(p);
        case ValueKind::String: return *static_cast<const std::string*>(p);
        case ValueKind::Vec2: return *static_cast<const Vec2*>(p);
        case ValueKind::Vec3: return *static_cast<const Vec3*>(p);
        case ValueKind::Vec4: return *static_cast<const Vec4*>(p);
        case ValueKind::Quat: return *static_cast<const Quat*>(p);
        case ValueKind::Color: return *static_cast<const Color*>(p);
    }
    return false;
}

// The variant's own alternative decides the cast, with no kind passed in. `p` must therefore point
// at the same type that `load` read, which holds while both components have the same type.
void store(const Scalar& v, void* p) {
    std::visit([p](const auto& x) { *static_cast<std::decay_t<decltype(x)>*>(p) = x; }, v);
}

// What one field held: the values, references, assets or calls of the source,
// or the length of a list of records whose fields follow as entries of their own.
struct Entry {
    std::vector<Scalar> values;
    std::vector<RefBase> refs;
    std::vector<std::shared_ptr<Asset>> assets;
    std::vector<PersistentCall> calls;
    std::size_t count = 0;
};

// Both walks see the same field list (the components are of one type), so the
// reader's entries are taken back in the order they were made.
class Recorder final : public FieldVisitor {
public:
    explicit Recorder(std::vector<Entry>& out) : out_(out) {}
    void value(const char*, ValueKind k, void* p) override {
        if (skip()) return;
        out_.emplace_back().values.push_back(load(k, p));
    }
    void list(const char*, const ListAdapter& a) override {
        if (skip()) return;
        // The reference stays valid because the loop appends to `e`, not to `out_`.
        Entry& e = out_.emplace_back();
        for (std::size_t i = 0, n = a.size(a.list); i < n; ++i) e.values.push_back(load(a.kind, a.at(a.list, i)));
    }
    void ref(const char*, RefBase& r, const TypeInfo&) override {
        if (skip()) return;
        out_.emplace_back().refs.push_back(r);
    }
    void refList(const char*, const RefListAdapter& a, const TypeInfo&) override {
        if (skip()) return;
        Entry& e = out_.emplace_back();
        for (std::size_t i = 0, n = a.size(a.list); i < n; ++i) e.refs.push_back(a.at(a.list, i));
    }
    // Adds no entry of its own: the nested fields follow in the stream directly, and Player's
    // `record` likewise takes none.
    void record(const char*, const RecordAdapter& r) override {
        if (skip()) return;
        r.fields(*this);
    }
    void recordList(const char*, const RecordListAdapter& a) override {
        if (skip()) return;
        const std::size_t n = a.size(a.list);
        // Keep no reference to this entry: the records' fields append to `out_`, which may move
        // its elements. Two records of three plain values each give one count entry followed by
        // six value entries.
        out_.emplace_back().count = n;
        for (std::size_t i = 0; i < n; ++i) a.at(a.list, i).fields(*this);
    }
    void asset(const char*, const AssetAdapter& a) override {
        if (skip()) return;
        out_.emplace_back().assets.push_back(a.share(a.slot));
    }
    void assetList(const char*, const AssetListAdapter& a) override {
        if (skip()) return;
        Entry& e = out_.emplace_back();
        for (std::size_t i = 0, n = a.size(a.list); i < n; ++i) {
            const AssetAdapter x = a.at(a.list, i);
            e.assets.push_back(x.share(x.slot));
        }
    }
    void event(const char*, Event& ev) override {
        if (skip()) return;
        out_.emplace_back().calls = ev.persistent;
    }

private:
    bool skip() const { return rule(FieldRule::Kind::NotCopied) != nullptr; }
    std::vector<Entry>& out_;
};

class Player final : public FieldVisitor {
public:
    explicit Player(std::vector<Entry>& in) : in_(in) {}
    void value(const char*, ValueKind, void* p) override {
        if (Entry* e = next()) store(e->values[0], p);
    }
    void list(const char*, const ListAdapter& a) override {
        Entry* e = next();
        if (!e) return;
        a.resize(a.list, e->values.size());
        for (std::size_t i = 0; i < e->values.size(); ++i) store(e->values[i], a.at(a.list, i));
    }
    void ref(const char*, RefBase& r, const TypeInfo&) override {
        // The reference is assigned as recorded; nothing here redirects it from the source's
        // objects to the target's.
        if (Entry* e = next()) r = e->refs[0];
    }
    void refList(const char*, const RefListAdapter& a, const TypeInfo&) override {
        Entry* e = next();
        if (!e) return;
        a.resize(a.list, e->refs.size());
        for (std::size_t i = 0; i < e->refs.size(); ++i) a.at(a.list, i) = e->refs[i];
    }
    void record(const char*, const RecordAdapter& r) override {
        if (!skip()) r.fields(*this);
    }
    void recordList(const char*, const RecordListAdapter& a) override {
        Entry* e = next();
        if (!e) return;
        // Resizing comes first so that the target has exactly as many records to walk as the
        // source recorded entries for.
        a.resize(a.list, e->count);
        for (std::size_t i = 0; i < e->count; ++i) a.at(a.list, i).fields(*this);
    }
    void asset(const char*, const AssetAdapter& a) override {
        if (Entry* e = next()) a.set(a.slot, e->assets[0]);
    }
    void assetList(const char*, const AssetListAdapter& a) override {
        Entry* e = next();
        if (!e) return;
        a.resize(a.list, e->assets.size());
        for (std::size_t i = 0; i < e->assets.size(); ++i) {
            const AssetAdapter x = a.at(a.list, i);
            x.set(x.slot, e->assets[i]);
        }
    }
    void event(const char*, Event& ev) override {
        if (Entry* e = next()) ev.persistent = e->calls;
    }

private:
    bool skip() const { return rule(FieldRule::Kind::NotCopied) != nullptr; }
    // Tests the skip rule before moving on, since the recorder made no entry for a marked field. A
    // null result tells the caller to leave the field untouched, also when the entries have run
    // out.
    Entry* next() {
        if (skip() || at_ >= in_.size()) return nullptr;
        return &in_[at_++];
    }
    std::vector<Entry>& in_;
    std::size_t at_ = 0;
};

}  // namespace

void copyFields(Component& from, Component& to) {
    std::vector<Entry> entries;
    Recorder rec(entries);
    from.fields(rec);
    Player play(entries);
    to.fields(play);
}

}  // namespace cb
