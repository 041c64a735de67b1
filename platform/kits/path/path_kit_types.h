#pragma once

namespace kits::path {
/// Registers the waypoint-path kit's components.
void RegisterPathKitTypes();
} // namespace kits::path
