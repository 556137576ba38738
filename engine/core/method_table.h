#pragma once
// Operations a component offers by name: button handlers bound in data and
// delayed calls (`invoke("Name", seconds)`) find them here.
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace cb {

class Object;

// The one argument a bound call may carry.
using Arg = std::variant<std::monostate, int, float, bool, std::string>;

enum class ArgKind { None, Int, Float, Bool, String };
const char* argKindName(ArgKind k);

struct Method {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::function<void(Object&, const Arg&)> call;
};

// Converts `a` to the kind a method takes; false when it cannot.
bool convertArg(const Arg& a, ArgKind to, Arg& out);

class MethodTable {
public:
    template <class C>
    void add(const char* name, void (C::*fn)()) {
        put(name, ArgKind::None, [fn](Object& o, const Arg&) { (static_cast<C&>(o).*fn)(); });
    }
    template <class C>
    void add(const char* name, void (C::*fn)(int)) {
        put(name, ArgKind::Int, [fn](Object& o, const Arg& a) { (static_cast<C&>(o).*fn)(std::get<int>(a)); });
    }
    template <class C>
    void add(const char* name, void (C::*fn)(float)) {
        put(name, ArgKind::Float, [fn](Object& o, const Arg& a) { (static_cast<C&>(o).*fn)(std::get<float>(a)); });
    }
    template <class C>
    void add(const char* name, void (C::*fn)(bool)) {
        put(name, ArgKind::Bool, [fn](Object& o, const Arg& a) { (static_cast<C&>(o).*fn)(std::get<bool>(a)); });
    }
    template <class C>
    void add(const char* name, void (C::*fn)(const std::string&)) {
        put(name, ArgKind::String,
            [fn](Object& o, const Arg& a) { (static_cast<C&>(o).*fn)(std::get<std::string>(a)); });
    }
    template <class C>
    void add(const char* name, void (C::*fn)(std::string)) {
        put(name, ArgKind::String,
            [fn](Object& o, const Arg& a) { (static_cast<C&>(o).*fn)(std::get<std::string>(a)); });
    }

    const Method* find(std::string_view name) const;
    const std::vector<Method>& all() const { return methods_; }

private:
    void put(const char* name, ArgKind kind, std::function<void(Object&, const Arg&)> fn);
    std::vector<Method> methods_;
};

}  // namespace cb
