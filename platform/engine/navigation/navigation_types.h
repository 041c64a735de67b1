#pragma once

namespace engine {
/// Registers the navigation module's types.
void RegisterNavigationTypes();
} // namespace engine
