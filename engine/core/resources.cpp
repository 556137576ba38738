// Resources, instantiate and destroy: templates and object lifetimes,
// forwarded to the running engine.
#include "engine/core/resources.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace cb {

GameObject* Resources::load(const std::string& path) {
    std::string err;
    GameObject* t = Engine::current().loadResource(path, err);
    if (!t) Log::error(cat("Resources.load: ", err));
    return t;
}
bool Resources::exists(const std::string& path) { return Engine::current().resourceExists(path); }

GameObject* instantiate(const GameObject& original, Transform* parent) {
    return Engine::current().instantiate(original, parent);
}

GameObject* instantiate(const GameObject& original, const Vec3& position, const Quat& rotation, Transform* parent) {
    // Place the copy before it wakes, so Awake already sees where it stands.
    GameObject* copy = Engine::current().instantiate(original, parent, &position, &rotation);
    return copy;
}

void destroy(Object* o) {
    if (o) Engine::current().destroy(o);
}
void destroy(const RefBase& r) { destroy(r.object()); }
void dontDestroyOnLoad(GameObject* go) {
    if (go) Engine::current().dontDestroyOnLoad(*go);
}

}  // namespace cb
