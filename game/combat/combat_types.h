#pragma once

/// Registers the combat components (HealthBar, DeathSoundRelay) with reflection; safe to call more than once.
void RegisterCombatTypes();
