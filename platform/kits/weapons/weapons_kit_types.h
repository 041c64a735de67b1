#pragma once

namespace kits::weapons {

/// Registers the weapons kit's components. Safe to call more than once.
void RegisterWeaponsKitTypes();

} // namespace kits::weapons
