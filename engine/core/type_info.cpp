/*
 * Maps names to component type descriptions; an unknown name gives null, and the listing follows
 * name order because the map is sorted.
 */
#include "engine/core/type_info.h"

#include <map>

#include "engine/core/log.h"

namespace cb {
namespace {
std::map<std::string, TypeInfo*, std::less<>>& registry() {
    static std::map<std::string, TypeInfo*, std::less<>> r;
    return r;
}
}  // namespace

const TypeInfo* findComponentType(std::string_view name) {
    auto& r = registry();
    auto it = r.find(name);
    return it == r.end() ? nullptr : it->second;
}

void addComponentType(TypeInfo& info, const char* name) {
    auto& r = registry();
    auto it = r.find(name);
    // The same description may be registered again under its name; a different one is refused and
    // the first stays.
    if (it != r.end() && it->second != &info) {
        Log::error(cat("two component types are registered as '", name, "'"));
        return;
    }
    info.name = name;
    r[name] = &info;
}

std::vector<const TypeInfo*> componentTypes() {
    std::vector<const TypeInfo*> out;
    for (auto& [n, t] : registry()) out.push_back(t);
    return out;
}

}  // namespace cb
