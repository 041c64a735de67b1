/*
 * Maps reflected types to functions that build a default asset.
 */
#include "platform/engine/assets/asset.h"

#include <unordered_map>

namespace engine {

namespace {
// Keyed by the address of the TypeInfo, so lookups must pass the registry's own object, not a
// copy.
std::unordered_map<const TypeInfo*, AssetFactory>& Factories() {
    static std::unordered_map<const TypeInfo*, AssetFactory> factories;
    return factories;
}
} // namespace

void detail::AddAssetFactory(const TypeInfo& type, AssetFactory factory) {
    // Registering a type again replaces its factory.
    Factories()[&type] = std::move(factory);
}

std::unique_ptr<Asset> CreateAsset(const TypeInfo& type) {
    auto it = Factories().find(&type);
    return it == Factories().end() ? nullptr : it->second();
}

bool IsAssetType(const TypeInfo& type) {
    return type.IsA(TypeRegistry::Of<Asset>());
}

// Narrower than IsAssetType: Asset itself passes that test but has no factory.
bool IsCreatableAssetType(const TypeInfo& type) {
    return Factories().count(&type) != 0;
}

} // namespace engine
