#pragma once
// Identity of engine objects and the handles game code keeps to them.
//
// Every object (game object or component) owns a slot in one process-wide
// table. A handle stores the slot and the generation it was made for; when the
// object dies its slot's generation moves on, so every old handle reads empty.
#include <cstdint>
#include <type_traits>

namespace cb {

class Object {
public:
    Object();
    // A copy is a new object with its own identity.
    Object(const Object&);
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    std::uint32_t slot() const { return slot_; }
    std::uint32_t generation() const { return generation_; }

    // Resolves a slot/generation pair; null when that object no longer exists.
    static Object* resolve(std::uint32_t slot, std::uint32_t generation);
    // Number of live objects (for leak checks in tests).
    static std::size_t liveCount();

private:
    std::uint32_t slot_ = 0;
    std::uint32_t generation_ = 0;
};

// Untyped part of a handle; used where the type is only known at run time
// (reflection, reference resolution).
class RefBase {
public:
    RefBase() = default;
    explicit RefBase(const Object* o) { set(o); }
    Object* object() const { return slot_ ? Object::resolve(slot_, generation_) : nullptr; }
    void set(const Object* o) {
        slot_ = o ? o->slot() : 0;
        generation_ = o ? o->generation() : 0;
    }
    void reset() { slot_ = generation_ = 0; }
    // True when the handle was set to something, even if that has since died.
    bool wasAssigned() const { return slot_ != 0; }
    bool operator==(const RefBase& o) const { return object() == o.object(); }

protected:
    std::uint32_t slot_ = 0;
    std::uint32_t generation_ = 0;
};

// A handle to a T that reads as empty once the T is destroyed.
template <class T>
class Ref : public RefBase {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(const T* p) : RefBase(p) {}
    template <class U>
        requires std::is_base_of_v<T, U>
    Ref(const Ref<U>& o) : RefBase(o.get()) {}

    T* get() const { return static_cast<T*>(object()); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    Ref& operator=(const T* p) { set(p); return *this; }
};

}  // namespace cb
