#pragma once

namespace engine {

/// Registers the platform module's components (PlayableDirector, NavMeshAgent) and enums with reflection.
void RegisterPlatformTypes();

} // namespace engine
