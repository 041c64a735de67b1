/*
 * Loads the touch configuration, logs its faults, and starts every configured on-screen button as
 * unpressed in the snapshot.
 */
#include "app/window/device_input.h"

#include "platform/engine/log/log.h"

namespace frontend {

DeviceInput::DeviceInput(const std::filesystem::path& touchConfig) {
    engine::Diagnostics diag;
    if (!ReadTouchConfigFile(touchConfig, config_, diag)) diag.Log();
    snapshot_.touchButtons.assign(config_.onScreenButtons.size(), false);
}

} // namespace frontend
