#pragma once
// The game's side of the kits' registration points that are not components: the first-person kit reads
// the stored gun choice ("CurrentSelectedGun", "<g>HasSilencer") through FpsHooks::SetStoredGuns.

#include "platform/kits/fps/hooks.h"

/// The stored gun keys of game/flow/keys.h, read with the kit caller's default.
class StoredGunKeys final : public kits::fps::StoredGuns {
public:
    int SelectedGun(int fallback) const override;
    bool HasSilencer(int gun) const override;
};

/// Connects the game to the kits' registration points; the composition root calls it once at start-up.
void ConnectGameToKits();
