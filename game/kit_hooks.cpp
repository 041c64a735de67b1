/*
 * Answers the first-person kit's questions about stored guns from the settings, through one shared
 * object.
 */
#include "game/kit_hooks.h"

#include "game/flow/keys.h"
#include "platform/engine/settings/settings.h"

int StoredGunKeys::SelectedGun(int fallback) const {
    return engine::Settings::GetInt(keys::CurrentSelectedGun, fallback);
}

bool StoredGunKeys::HasSilencer(int gun) const {
    // The key's presence decides, whatever value it holds.
    return engine::Settings::HasKey(keys::HasSilencer(gun));
}

void ConnectGameToKits() {
    // Stateless: one for the process, whichever host is open.
    static const StoredGunKeys guns;
    kits::fps::FpsHooks::SetStoredGuns(&guns);
}
