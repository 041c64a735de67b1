#pragma once
// What a person at the window plays with: one device snapshot per frame, read by the host's engine as its
// input device and turned into the touch-controls names by the touch-controls configuration. The window
// opens its GameHost with this as the input (tests do the same without a display).

#include <filesystem>

#include "app/window/input_mapping.h"
#include "app/window/touch_config.h"

namespace frontend {

class DeviceInput {
public:
    /// Reads the configuration; what could be read still works (the faults are logged).
    explicit DeviceInput(const std::filesystem::path& touchConfig);
    DeviceInput(const DeviceInput&) = delete;
    DeviceInput& operator=(const DeviceInput&) = delete;

    /// The frame's devices: the window writes it before each step.
    DeviceSnapshot& Snapshot() { return snapshot_; }
    const TouchConfig& Config() const { return config_; }
    /// For HostOptions::device.
    engine::InputDevice& Device() { return device_; }
    /// For GameHost::Open.
    kits::touch::InputSource& Source() { return source_; }
    /// Adds the configured joysticks to the host's controls (once, after Open).
    void Configure(kits::touch::TouchControls& controls) const { source_.Configure(controls); }

private:
    DeviceSnapshot snapshot_;
    TouchConfig config_;
    SnapshotDevice device_{snapshot_};
    SnapshotSource source_{config_, snapshot_};
};

} // namespace frontend
