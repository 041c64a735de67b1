#pragma once
// Assets: named engine objects that scenes and code share (sound clips, textures, materials, templates).
// An asset type is created by its registered name, so a module adds its own (a physics material) by
// registering it here and data can declare it without the loader knowing the type.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/core/reflection.h"

namespace engine {

/// Base of every asset: an engine object with a name, referenced from scenes through Ref<T>.
class Asset : public EngineObject {
public:
    Asset() = default;
    explicit Asset(std::string name) : name_(std::move(name)) {}
    /// A copy is a new asset (a new identity) with the same name and values.
    Asset(const Asset& other) : EngineObject(), name_(other.name_) {}
    Asset& operator=(const Asset& other) {
        name_ = other.name_;
        return *this;
    }

    const std::string& Name() const override { return name_; }
    /// Renames it; an asset already in a registry keeps its registry name.
    void SetName(std::string name) { name_ = std::move(name); }

private:
    std::string name_;
};

/// Makes a default instance of an asset type.
using AssetFactory = std::function<std::unique_ptr<Asset>()>;

/// Registers T for reflection under the name and as an asset type that data can declare.
template <class T, class Base = Asset> TypeInfo& RegisterAssetType(std::string name);

/// A default instance of the registered asset type, or nullptr when the type is not an asset type.
std::unique_ptr<Asset> CreateAsset(const TypeInfo& type);
/// True for Asset and every type derived from it.
bool IsAssetType(const TypeInfo& type);
/// True when CreateAsset can make it.
bool IsCreatableAssetType(const TypeInfo& type);

namespace detail {
void AddAssetFactory(const TypeInfo& type, AssetFactory factory);
} // namespace detail

template <class T, class Base> TypeInfo& RegisterAssetType(std::string name) {
    static_assert(std::is_base_of_v<Asset, T>, "an asset type derives from Asset");
    TypeInfo& info = TypeRegistry::Get().Register<T, Base>(std::move(name));
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
        detail::AddAssetFactory(info, [] { return std::unique_ptr<Asset>(std::make_unique<T>()); });
    return info;
}

} // namespace engine
