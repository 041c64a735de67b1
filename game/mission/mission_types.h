#pragma once

/// Registers the mission scripting types with reflection; safe to call more than once.
void RegisterMissionTypes();
