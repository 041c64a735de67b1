#pragma once

/// Registers every type a scene of the game may name, in dependency order: the engine's modules, the kits,
/// then each game subsystem. The runner, the window and the end-to-end tests call it once at start-up;
/// safe to call again.
void RegisterGameTypes();
