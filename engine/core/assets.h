#pragma once
// Shared, immutable-by-convention data loaded from `data/` by path: clips,
// sprites, textures, materials. A field `std::shared_ptr<AudioClip> clip`
// loads from a path string in the data files.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/core/reflection.h"

namespace cb {

class Asset {
public:
    virtual ~Asset() = default;
    std::string path;  // as named in the data, for dumps and messages
};

struct AssetKind {
    std::string name;
    // Loads `path` (relative to the data folder); on failure returns null and
    // says why in `error`.
    std::function<std::shared_ptr<Asset>(const std::string& path, std::string& error)> load;
};

template <AssetType A>
const AssetKind& assetKindOf() {
    static AssetKind kind{A::kAssetKind, {}};
    return kind;
}

template <AssetType A>
void setAssetLoader(std::function<std::shared_ptr<A>(const std::string& path, std::string& error)> fn) {
    const_cast<AssetKind&>(assetKindOf<A>()).load =
        [fn = std::move(fn)](const std::string& p, std::string& e) -> std::shared_ptr<Asset> { return fn(p, e); };
}

// Per-engine cache so that every field naming the same path shares one asset.
class AssetCache {
public:
    std::shared_ptr<Asset> get(const AssetKind& kind, const std::string& path, std::string& error);
    template <AssetType A>
    std::shared_ptr<A> get(const std::string& path, std::string& error) {
        return std::static_pointer_cast<A>(get(assetKindOf<A>(), path, error));
    }
    void clear() { cache_.clear(); }

private:
    std::map<std::pair<const AssetKind*, std::string>, std::shared_ptr<Asset>> cache_;
};

}  // namespace cb
