/*
 * Loads an asset on the first request for its kind and path, then shares it. Failed loads are not
 * cached, so the next request tries again.
 */
#include "engine/core/assets.h"

namespace cb {

std::shared_ptr<Asset> AssetCache::get(const AssetKind& kind, const std::string& path, std::string& error) {
    auto key = std::make_pair(&kind, path);
    if (auto it = cache_.find(key); it != cache_.end()) return it->second;
    if (!kind.load) {
        error = "no loader for " + kind.name + " assets";
        return nullptr;
    }
    std::shared_ptr<Asset> a = kind.load(path, error);
    if (!a) return nullptr;
    a->path = path;
    cache_.emplace(std::move(key), a);
    return a;
}

}  // namespace cb
