#pragma once

/// Registers the game's ad components (AdsManager, AdInitialization, AdShow, Ads) with reflection; safe to
/// call more than once.
void RegisterGameServicesTypes();
