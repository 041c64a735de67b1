#pragma once

/// Registers the player's types (InputControl) with reflection; safe to call more than once.
void RegisterPlayerTypes();
