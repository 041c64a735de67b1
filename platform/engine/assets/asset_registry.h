#pragma once
// AssetRegistry: the project's assets by name. Data declares them at start-up; code may add more at run
// time. The registry owns them; references to an asset read empty once it is removed.

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/engine/assets/asset.h"

namespace engine {

class AssetRegistry {
public:
    AssetRegistry() = default;
    AssetRegistry(const AssetRegistry&) = delete;
    AssetRegistry& operator=(const AssetRegistry&) = delete;

    /// Takes the asset under its name; nullptr (and the asset is dropped) when the name is taken or empty.
    Asset* Add(std::unique_ptr<Asset> asset);
    /// A new default asset of type T under the name; nullptr when the name is taken.
    template <class T> T* Create(std::string name);

    /// The asset with this name, or nullptr.
    Asset* Find(std::string_view name) const;
    /// The asset with this name when it is a T, or nullptr.
    template <class T> T* Find(std::string_view name) const { return dynamic_cast<T*>(Find(name)); }
    /// Removes and frees it; false when there is none.
    bool Remove(std::string_view name);
    void Clear();

    std::size_t Count() const { return order_.size(); }
    /// In the order they were added.
    const std::vector<Asset*>& All() const { return order_; }

private:
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, std::unique_ptr<Asset>, NameHash, std::equal_to<>> byName_;
    std::vector<Asset*> order_;
};

template <class T> T* AssetRegistry::Create(std::string name) {
    auto asset = std::make_unique<T>();
    asset->SetName(std::move(name));
    return static_cast<T*>(Add(std::move(asset)));
}

} // namespace engine
