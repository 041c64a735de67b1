#pragma once

namespace engine {

/// Registers the core's own types (GameObject, Component, Behaviour, Transform, KeyCode ...) with
/// reflection. Safe to call more than once.
void RegisterCoreTypes();

} // namespace engine
