#pragma once

namespace engine {

/// Registers the physics types (materials, colliders, Rigidbody, ForceMode ...) with reflection, by the
/// field names scene data uses. Safe to call more than once.
void RegisterPhysicsTypes();

} // namespace engine
