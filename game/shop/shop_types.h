#pragma once

/// Registers the catalogue records and the shop's components (StoreManager with its WeaponTypes,
/// WeaponNavigationNew, GamePlayGunSelection, Gameplay_TextureApply) with reflection; safe to call more
/// than once. Needs the engine's, the first-person kit's and the framework's types registered first.
void RegisterShopTypes();
