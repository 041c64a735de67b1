#pragma once

namespace engine {

/// Registers every engine module's types with reflection (core, assets, and each module that adds its
/// own), in dependency order. The runner and tools call it once at start-up; safe to call again.
void RegisterEngineTypes();

} // namespace engine
