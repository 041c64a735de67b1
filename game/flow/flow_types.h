#pragma once

/// Registers the mission flow's components and records with reflection; safe to call more than once.
void RegisterFlowTypes();
