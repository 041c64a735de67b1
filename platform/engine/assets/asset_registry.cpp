/*
 * Stores each asset in a map that owns it and in a list of plain pointers that keeps insertion
 * order; both must change together.
 */
#include "platform/engine/assets/asset_registry.h"

#include <algorithm>

namespace engine {

Asset* AssetRegistry::Add(std::unique_ptr<Asset> asset) {
    if (!asset || asset->Name().empty() || byName_.find(std::string_view(asset->Name())) != byName_.end())
        return nullptr;
    Asset* raw = asset.get();
    // The key is a copy of the name, so a later SetName does not affect lookup.
    byName_.emplace(raw->Name(), std::move(asset));
    order_.push_back(raw);
    return raw;
}

Asset* AssetRegistry::Find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}

bool AssetRegistry::Remove(std::string_view name) {
    auto it = byName_.find(name);
    if (it == byName_.end()) return false;
    // The list entry goes first, while the map entry still supplies the pointer to search for.
    order_.erase(std::find(order_.begin(), order_.end(), it->second.get()));
    byName_.erase(it);
    return true;
}

void AssetRegistry::Clear() {
    order_.clear();
    byName_.clear();
}

} // namespace engine
