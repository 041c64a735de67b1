/*
 * Makes the shop's records, its category enum and its components known to the type registry, in an
 * order where a type comes before those that use it.
 */
#include "game/shop/shop_types.h"

#include "game/shop/catalogue.h"
#include "game/shop/gun_selection.h"
#include "game/shop/store_manager.h"
#include "game/shop/weapon_navigation_new.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"

void RegisterShopTypes() {
    auto& registry = engine::TypeRegistry::Get();
    // Records before the components whose fields hold them.
    registry.Register<WeaponSpecs>("WeaponSpecs");
    registry.Register<WeaponAttachments>("WeaponAttachments");
    registry.Register<WeaponTextures>("WeaponTextures");
    registry.Register<Weapons>("Weapons");
    registry.Register<GunRenderObjects>("GunRenderObjects");
    registry.Register<GunTextures>("GunTextures");
    registry.Register<Spec>("Spec");
    registry.Register<GunData>("GunData");
    // Registered ahead of StoreManager, whose CurrentActiveType field has this type. The numbers
    // repeat the C++ enumerators and also index WeaponPanels and the store's category labels, so a
    // new category has to be added in step in those places.
    registry.RegisterEnum<StoreManager::WeaponTypes>(
        "WeaponTypes", {{"AssaultRifle", 0}, {"SniperRifle", 1}, {"SMG", 2}, {"Pistols", 3}, {"Shotguns", 4}});
    registry.Register<StoreManager, Kv::Kv_Behaviour>("StoreManager");
    registry.Register<WeaponNavigationNew, Kv::Kv_Behaviour>("WeaponNavigationNew");
    registry.Register<GamePlayGunSelection, Kv::Kv_Behaviour>("GamePlayGunSelection");
    registry.Register<Gameplay_TextureApply, Kv::Kv_Behaviour>("Gameplay_TextureApply");
}
