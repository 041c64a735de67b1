#pragma once
// The one place that assembles the game. Every front end (the headless runner, the window in both its
// modes, the end-to-end and scene test harnesses) opens a GameHost and drives it; nothing else builds the
// engine, the settings store or the services.
//
// What Open does, in order: registers every type (once per process), opens the settings store (SQLite in
// the data folder, a temporary folder for `fresh`, or in memory), installs local services writing into the
// same folder, makes the engine with its systems in one ordered list (docs/architecture.md, "Engine
// systems"), seeds the random source, checks the content, loads the project and its scene list and the
// achievement ids. Nothing is loaded yet: the caller loads the first scene.
//
// Process-wide state: module state (screen, application, audio, render settings, the interface pass,
// cameras, event systems, physics) lives in the engine instance; the host installs and removes the store
// and the services; class-wide references of the game are `Ref`s, whose handles stay unique across
// engines, so a stale one from an earlier host reads empty.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/game_content.h"
#include "platform/engine/assets/asset_registry.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/physics/physics_world.h"
#include "platform/engine/scene/content_check.h"
#include "platform/engine/scene/project.h"
#include "platform/engine/settings/settings_store.h"
#include "platform/engine/ui/event_system.h"
#include "platform/kits/touch/touch_controls.h"
#include "platform/services/services.h"

namespace host {

struct HostOptions {
    /// The folder whose project.json lists the scenes; empty: no project (the caller sets the scene list,
    /// as scene-fixture tests do), no content check and the built-in achievement ids.
    std::filesystem::path contentDir = "content";
    /// The data folder; empty: the player's default one (engine::DataFolder).
    std::string dataDir;
    /// A new temporary data folder, removed when the host closes.
    bool fresh = false;
    /// A fresh in-memory store and no files at all (tests).
    bool memoryStore = false;
    std::uint64_t seed = 1;
    /// What the content check asks beyond the engine's own checks (the game's scenes and data files, the
    /// objects a front end looks up); empty: the engine's checks only (fixture and demo content).
    engine::ContentRules contentRules;
    /// The local ad clients fill requests, so ads show (the window's demo).
    bool demoAds = false;
    /// The local games service lets the player sign in; false refuses every authentication (--no-sign-in).
    bool signIn = true;
    /// The engine's input device (keys, pointer, touches); null: none (headless).
    engine::InputDevice* device = nullptr;
};

/// The game's levels as the menu numbers them: 1 ... 10 and 11, the survival mode.
inline constexpr int kFirstLevel = 1;
inline constexpr int kLastLevel = 11;
inline constexpr int kMenuScene = kMenuSceneIndex;
inline constexpr int kGameplayScene = kGameplaySceneIndex;

class GameHost {
public:
    /// The opened host, or null with the reason in `error` (each content fault logged, as `fps check`
    /// shows them). `input` feeds the touch controls every frame and must outlive the host.
    static std::unique_ptr<GameHost> Open(const HostOptions& options, kits::touch::InputSource& input,
                                          std::string& error);
    ~GameHost();
    GameHost(const GameHost&) = delete;
    GameHost& operator=(const GameHost&) = delete;

    /// Loads the scene with this build index at once; false when it has errors (logged).
    bool LoadSceneNow(int buildIndex);
    /// Opens a level (one-based, as on the buttons) as the menu would: the same range and locks as the
    /// runner, the menu scene first (its ads manager and flag carrier outlive it), then the gameplay scene.
    /// False with the reason logged when the level is out of range, locked or does not load.
    bool OpenLevel(int level);
    /// One frame of this real frame time.
    void Step(double realDeltaTime) { engine_.Step(realDeltaTime); }

    engine::Engine& GetEngine() { return engine_; }
    const engine::Engine& GetEngine() const { return engine_; }
    kits::touch::TouchControls& Touch() { return touch_; }
    services::ScopedServices& Services() { return *services_; }
    const engine::ProjectSettings& Project() const { return project_; }
    engine::AssetRegistry& Assets() { return assets_; }
    /// The data folder in use; empty for a memory store.
    const std::filesystem::path& DataDir() const { return dataDir_; }
    /// The build index of the active scene, or -1.
    int SceneIndex() const;
    /// The application asked to quit (a quit button).
    bool QuitRequested() const;

private:
    explicit GameHost(kits::touch::InputSource& input);
    std::string OpenImpl(const HostOptions& options);

    // Declaration order is construction order: the engine first, its systems after it, so they go first.
    engine::Engine engine_;
    kits::touch::TouchControls touch_;
    engine::UiSystem ui_;
    services::ServicesClock servicesClock_;
    engine::PhysicsWorld physics_;
    kits::touch::InputSource& input_;
    std::unique_ptr<engine::SettingsStore> store_;
    engine::SettingsStore* previousStore_ = nullptr; ///< put back on close
    std::unique_ptr<services::ScopedServices> services_;
    engine::ProjectSettings project_;
    engine::AssetRegistry assets_;
    std::filesystem::path dataDir_;
    std::filesystem::path tempDir_; ///< removed at the end (fresh)
};

/// Whether the stored progress opens this level (one-based), as the menu's buttons read it: level 1 is
/// always open, levels 2 ... 10 by their unlock flag, the survival mode (11) by level 4's.
bool LevelIsOpen(int level);

} // namespace host
