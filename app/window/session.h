#pragma once
// The game as the window runs it, without any GL: the engine with its systems (interface, touch
// controls, physics, ad clock), the settings store, the local services, the project's scenes and the
// touch-controls configuration, fed each frame from one device snapshot. Tests run it headless.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/window/input_mapping.h"
#include "app/window/touch_config.h"
#include "platform/engine/assets/asset_registry.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/physics/physics_world.h"
#include "platform/engine/scene/project.h"
#include "platform/engine/settings/settings_store.h"
#include "platform/engine/ui/event_system.h"
#include "platform/kits/touch/touch_controls.h"
#include "platform/services/services.h"

namespace frontend {

struct SessionOptions {
    /// The content folder whose project.json lists the scenes.
    std::filesystem::path contentDir = "content";
    /// Played instead when contentDir's project lists no scenes yet; empty: none.
    std::filesystem::path fallbackContentDir;
    /// The touch-controls configuration; empty: contentDir/input/touch_controls.json.
    std::filesystem::path touchConfig;
    /// The game's files (settings store, analytics); empty: the default data folder.
    std::string dataDir;
    /// No settings store on disk: a fresh one in memory (tests, throwaway runs).
    bool memorySettings = false;
    /// A new temporary data folder, removed when the session ends (a first run, without touching the
    /// player's files), as `fps play --fresh`.
    bool fresh = false;
    std::optional<std::uint64_t> seed;
    /// Start this level (one-based) in the gameplay scene instead of the menu; 0: the menu.
    int level = 0;
    /// The local ad clients fill requests, so interstitials show as overlays.
    bool demoAds = false;
};

class Session {
public:
    Session();
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    /// Sets everything up and loads the first scene; false (with the reasons logged) when it cannot.
    bool Start(const SessionOptions& options);
    /// One frame with this real frame time, from the current snapshot.
    void Step(double realDeltaTime);

    engine::Engine& GetEngine() { return engine_; }
    kits::touch::TouchControls& Touch() { return touch_; }
    DeviceSnapshot& Snapshot() { return snapshot_; }
    const TouchConfig& Config() const { return config_; }
    const engine::ProjectSettings& Project() const { return project_; }
    /// The build index of the scene that is loaded (of the last load requested and done).
    int SceneIndex() const;

private:
    DeviceSnapshot snapshot_;
    TouchConfig config_;
    engine::Engine engine_;
    engine::UiSystem ui_;
    kits::touch::TouchControls touch_;
    engine::PhysicsWorld physics_;
    services::ServicesClock servicesClock_;
    SnapshotDevice device_;
    SnapshotSource source_;
    engine::ProjectSettings project_;
    engine::AssetRegistry assets_;
    std::unique_ptr<engine::SettingsStore> settings_;
    std::filesystem::path tempDir_; ///< removed at the end (fresh)
};

/// Registers every type the window's scenes may name; safe to call more than once.
void RegisterWindowTypes();

} // namespace frontend
