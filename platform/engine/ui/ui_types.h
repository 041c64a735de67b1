#pragma once

namespace engine {

/// Registers the interface's components, records and enums with reflection. Safe to call more than once.
void RegisterUiTypes();

} // namespace engine
