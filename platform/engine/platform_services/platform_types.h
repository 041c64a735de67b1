#pragma once

namespace engine {

/// Registers the platform module's components (PlayableDirector) and enums with reflection.
void RegisterPlatformTypes();

} // namespace engine
