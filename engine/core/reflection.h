#pragma once
// The one list of a component's fields. A component (or a plain record such as
// a camera segment) implements `void fields(FieldVisitor& f)` and calls
// `f("name", member)` once per field. Loading, dumping, scenario expectations,
// instantiation and the inspector all walk that list.
//
// The same call declares what data may hold there, so the rule sits beside
// the one name: `f("fieldOfView", fieldOfView, range(1, 179))`,
// `f("imageType", imageType, names(kImageTypes))`, `f("target", target, required)`.
// The scene builder refuses data that breaks one.
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <span>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/type_info.h"

namespace cb {

class FieldVisitor;
class Event;
class Asset;
struct AssetKind;

enum class ValueKind { Bool, Int, Float, Double, String, Vec2, Vec3, Vec4, Quat, Color };
const char* valueKindName(ValueKind k);

template <class T> struct ValueKindOf;
template <> struct ValueKindOf<bool> { static constexpr ValueKind kind = ValueKind::Bool; };
template <> struct ValueKindOf<int> { static constexpr ValueKind kind = ValueKind::Int; };
template <> struct ValueKindOf<float> { static constexpr ValueKind kind = ValueKind::Float; };
template <> struct ValueKindOf<double> { static constexpr ValueKind kind = ValueKind::Double; };
template <> struct ValueKindOf<std::string> { static constexpr ValueKind kind = ValueKind::String; };
template <> struct ValueKindOf<Vec2> { static constexpr ValueKind kind = ValueKind::Vec2; };
template <> struct ValueKindOf<Vec3> { static constexpr ValueKind kind = ValueKind::Vec3; };
template <> struct ValueKindOf<Vec4> { static constexpr ValueKind kind = ValueKind::Vec4; };
template <> struct ValueKindOf<Quat> { static constexpr ValueKind kind = ValueKind::Quat; };
template <> struct ValueKindOf<Color> { static constexpr ValueKind kind = ValueKind::Color; };

template <class T>
concept PlainValue = requires { ValueKindOf<T>::kind; };

template <class T>
concept Record = !std::is_base_of_v<Object, T> && requires(T& r, FieldVisitor& f) { r.fields(f); };

template <class T>
concept AssetType = std::is_base_of_v<Asset, T>;

// Type-erased views of the containers a field may be.
struct ListAdapter {
    void* list;
    ValueKind kind;
    std::size_t (*size)(void*);
    void (*resize)(void*, std::size_t);
    void* (*at)(void*, std::size_t);
};
struct RefListAdapter {
    void* list;
    std::size_t (*size)(void*);
    void (*resize)(void*, std::size_t);
    RefBase& (*at)(void*, std::size_t);
};
struct RecordAdapter {
    void* record;
    void (*visit)(void*, FieldVisitor&);
    void fields(FieldVisitor& f) const { visit(record, f); }
};
struct RecordListAdapter {
    void* list;
    std::size_t (*size)(void*);
    void (*resize)(void*, std::size_t);
    RecordAdapter (*at)(void*, std::size_t);
};
struct AssetAdapter {
    void* slot;
    const AssetKind& kind;
    Asset* (*get)(void*);
    void (*set)(void*, const std::shared_ptr<Asset>&);
    std::shared_ptr<Asset> (*share)(void*);
};
struct AssetListAdapter {
    void* list;
    const AssetKind& kind;
    std::size_t (*size)(void*);
    void (*resize)(void*, std::size_t);
    AssetAdapter (*at)(void*, std::size_t);
};

template <AssetType A>
const AssetKind& assetKindOf();

// One constraint on a field's data.
struct FieldRule {
    enum class Kind : std::uint8_t {
        Range,         // a finite number from min to max (each bound open or closed); each element of a number list
        Names,         // one of `names`: an enum's index (written by name or number) or a string
        Required,      // a reference or asset that is set; a string that is not empty
        NonEmpty,      // a list with at least one element
        PlainName,     // a plain relative name (letters, digits, "_-. " and '/' between parts; no "..")
        HasComponent,  // the referenced object carries a component of `component()`
        NotCopied,     // run-time state that a copy starts afresh with
    };
    Kind kind;
    bool minOpen = false, maxOpen = false;
    double min = 0, max = 0;
    const char* const* names = nullptr;
    int count = 0;
    const TypeInfo& (*component)() = nullptr;
};

constexpr double kNoLimit = 1e300;
constexpr FieldRule range(double lo, double hi) { return {FieldRule::Kind::Range, false, false, lo, hi}; }
constexpr FieldRule atLeast(double lo) { return {FieldRule::Kind::Range, false, false, lo, kNoLimit}; }
constexpr FieldRule above(double lo) { return {FieldRule::Kind::Range, true, false, lo, kNoLimit}; }
// lo ≤ v < hi.
constexpr FieldRule rangeBelow(double lo, double hi) { return {FieldRule::Kind::Range, false, true, lo, hi}; }
constexpr FieldRule finite() { return range(-kNoLimit, kNoLimit); }
template <std::size_t N>
constexpr FieldRule names(const char* const (&n)[N]) {
    FieldRule r{FieldRule::Kind::Names};
    r.names = n;
    r.count = static_cast<int>(N);
    return r;
}
inline constexpr FieldRule required{FieldRule::Kind::Required};
inline constexpr FieldRule nonEmpty{FieldRule::Kind::NonEmpty};
inline constexpr FieldRule plainName{FieldRule::Kind::PlainName};
// The one way to mark a listed field as run-time state: dumps and the
// inspector still show it, a copy made by instantiate does not take it.
inline constexpr FieldRule notCopied{FieldRule::Kind::NotCopied};
template <class T>
FieldRule withComponent() {
    FieldRule r{FieldRule::Kind::HasComponent};
    r.component = [] () -> const TypeInfo& { return typeOf<T>(); };
    return r;
}

// The index of `s` among a Names rule's names, or -1.
int ruleNameIndex(const FieldRule& r, std::string_view s);
// "one of \"A\", \"B\"", "between 0 and 1", ... for messages.
std::string describeRule(const FieldRule& r);

template <class V>
std::size_t vecSize(void* v) { return static_cast<V*>(v)->size(); }
template <class V>
void vecResize(void* v, std::size_t n) { static_cast<V*>(v)->resize(n); }

template <AssetType A>
AssetAdapter assetAdapter(std::shared_ptr<A>& a) {
    return AssetAdapter{&a, assetKindOf<A>(),
                        [](void* p) -> Asset* { return static_cast<std::shared_ptr<A>*>(p)->get(); },
                        [](void* p, const std::shared_ptr<Asset>& v) {
                            *static_cast<std::shared_ptr<A>*>(p) = std::static_pointer_cast<A>(v);
                        },
                        [](void* p) -> std::shared_ptr<Asset> { return *static_cast<std::shared_ptr<A>*>(p); }};
}

class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;

    template <class T, class... Rules>
        requires(std::is_same_v<Rules, FieldRule> && ...)
    void operator()(const char* name, T& v, const Rules&... given) {
        const FieldRule list[sizeof...(Rules) + 1] = {given..., FieldRule{FieldRule::Kind::Range}};
        const std::span<const FieldRule> outer = rules_;
        rules_ = std::span<const FieldRule>(list, sizeof...(Rules));
        visit(name, v);
        rules_ = outer;
    }

    // Hooks; a visitor overrides those it cares about.
    virtual void value(const char*, ValueKind, void*) {}
    virtual void list(const char*, const ListAdapter&) {}
    virtual void ref(const char*, RefBase&, const TypeInfo&) {}
    virtual void refList(const char*, const RefListAdapter&, const TypeInfo&) {}
    virtual void record(const char*, const RecordAdapter&) {}
    virtual void recordList(const char*, const RecordListAdapter&) {}
    virtual void asset(const char*, const AssetAdapter&) {}
    virtual void assetList(const char*, const AssetListAdapter&) {}
    virtual void event(const char*, Event&) {}

protected:
    // The rules declared with the field a hook is called for.
    std::span<const FieldRule> rules() const { return rules_; }
    const FieldRule* rule(FieldRule::Kind k) const {
        for (const FieldRule& r : rules_)
            if (r.kind == k) return &r;
        return nullptr;
    }

private:
    std::span<const FieldRule> rules_;

    template <class T>
    void visit(const char* name, T& v) {
        if constexpr (PlainValue<T>) {
            value(name, ValueKindOf<T>::kind, &v);
        } else if constexpr (std::is_enum_v<T>) {
            int i = static_cast<int>(v);
            value(name, ValueKind::Int, &i);
            v = static_cast<T>(i);
        } else if constexpr (std::is_base_of_v<RefBase, T>) {
            ref(name, v, typeOf<typename RefTarget<T>::type>());
        } else if constexpr (std::is_same_v<T, Event>) {
            event(name, v);
        } else if constexpr (Record<T>) {
            record(name, RecordAdapter{&v, [](void* p, FieldVisitor& f) { static_cast<T*>(p)->fields(f); }});
        } else if constexpr (IsSharedPtr<T>::value) {
            auto a = assetAdapter(v);
            asset(name, a);
        } else if constexpr (IsVector<T>::value) {
            vectorField(name, v);
        } else {
            static_assert(sizeof(T) == 0, "this field type cannot be reflected");
        }
    }

    template <class T> struct RefTarget;
    template <class U> struct RefTarget<Ref<U>> { using type = U; };
    template <class T> struct IsVector : std::false_type {};
    template <class U> struct IsVector<std::vector<U>> : std::true_type {};
    template <class T> struct IsSharedPtr : std::false_type {};
    template <class U> struct IsSharedPtr<std::shared_ptr<U>> : std::true_type {};

    template <class U>
    void vectorField(const char* name, std::vector<U>& v) {
        using V = std::vector<U>;
        if constexpr (PlainValue<U> && !std::is_same_v<U, bool>) {
            list(name, ListAdapter{&v, ValueKindOf<U>::kind, vecSize<V>, vecResize<V>,
                                   [](void* p, std::size_t i) -> void* { return &(*static_cast<V*>(p))[i]; }});
        } else if constexpr (std::is_base_of_v<RefBase, U>) {
            refList(name,
                    RefListAdapter{&v, vecSize<V>, vecResize<V>,
                                   [](void* p, std::size_t i) -> RefBase& { return (*static_cast<V*>(p))[i]; }},
                    typeOf<typename RefTarget<U>::type>());
        } else if constexpr (Record<U>) {
            recordList(name, RecordListAdapter{&v, vecSize<V>, vecResize<V>, [](void* p, std::size_t i) {
                                                   return RecordAdapter{&(*static_cast<V*>(p))[i],
                                                                        [](void* r, FieldVisitor& f) {
                                                                            static_cast<U*>(r)->fields(f);
                                                                        }};
                                               }});
        } else if constexpr (IsSharedPtr<U>::value) {
            using A = typename U::element_type;
            assetList(name, AssetListAdapter{&v, assetKindOf<A>(), vecSize<V>, vecResize<V>,
                                             [](void* p, std::size_t i) { return assetAdapter((*static_cast<V*>(p))[i]); }});
        } else {
            static_assert(sizeof(U) == 0, "this list element type cannot be reflected");
        }
    }
};

}  // namespace cb
