#pragma once

namespace kits::tank {
/// Registers the tank kit's components and records.
void RegisterTankKitTypes();
} // namespace kits::tank
