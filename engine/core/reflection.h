#pragma once
// The one list of a component's fields. A component (or a plain record such as
// a camera segment) implements `void fields(FieldVisitor& f)` and calls
// `f("name", member)` once per field. Loading, dumping, scenario expectations,
// instantiation and the inspector all walk that list.
#include <concepts>
#include <cstddef>
#include <memory>
#include <string>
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
                        }};
}

class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;

    template <class T>
    void operator()(const char* name, T& v) {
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

private:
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
