#pragma once
// The game as the headless runner plays it: every type registered, the settings store (SQLite in the data
// folder, or a fresh in-memory one for tests), local services writing into the same folder, the engine
// with its interface, touch-controls, physics and ad-clock systems, the project's layers and scenes, and
// the achievement ids. Tests build one in-process with a memory store; `fps play` builds one on disk.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/assets/asset_registry.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/physics/physics_world.h"
#include "platform/engine/scene/project.h"
#include "platform/engine/settings/settings_store.h"
#include "platform/engine/ui/event_system.h"
#include "platform/kits/touch/scripted_source.h"
#include "platform/kits/touch/touch_controls.h"
#include "platform/services/services.h"

namespace runner {

/// The runner's fixed frame time: every run replays exactly.
inline constexpr double kFrameSeconds = 1.0 / 60.0;

struct SessionOptions {
    /// The folder whose project.json lists the scenes.
    std::filesystem::path contentDir = "content";
    /// The data folder; empty: the player's default one (engine::DataFolder).
    std::string dataDir;
    /// A new temporary data folder, removed when the session ends.
    bool fresh = false;
    /// A fresh in-memory store and no files at all (tests).
    bool memoryStore = false;
    std::uint64_t seed = 1;
    /// The local games service lets the player sign in; false refuses every authentication (--no-sign-in).
    bool signIn = true;
};

/// Why a session could not start; the runner exits with status 2 and the message.
struct StartError {
    std::string message;
};

class GameSession {
public:
    GameSession();
    /// Puts back the process-wide settings store and services it installed.
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    /// Everything up to the scene list; the first scene is not loaded yet. An error when the store cannot
    /// be opened or any content file has errors (each logged, as `fps check` shows them).
    std::optional<StartError> Open(const SessionOptions& options);
    /// Loads the scene with this build index at once; false when it has errors (logged).
    bool LoadSceneNow(int buildIndex);
    /// One frame of the fixed frame time.
    void Step() { engine_.Step(kFrameSeconds); }

    engine::Engine& GetEngine() { return engine_; }
    const engine::Engine& GetEngine() const { return engine_; }
    kits::touch::TouchControls& Touch() { return touch_; }
    /// The scripted input feeding the touch controls (the autopilot and scripts write here).
    kits::touch::ScriptedSource& Input() { return input_; }
    services::ScopedServices& Services() { return *services_; }
    const engine::ProjectSettings& Project() const { return project_; }
    /// The data folder in use; empty for a memory store.
    const std::filesystem::path& DataDir() const { return dataDir_; }
    /// The build index of the active scene, or -1.
    int SceneIndex() const;
    /// The application asked to quit (a quit button).
    bool QuitRequested() const;

private:
    engine::Engine engine_;
    engine::UiSystem ui_;
    kits::touch::TouchControls touch_;
    kits::touch::ScriptedSource input_;
    engine::PhysicsWorld physics_;
    services::ServicesClock servicesClock_;
    std::unique_ptr<services::ScopedServices> services_;
    std::unique_ptr<engine::SettingsStore> store_;
    engine::ProjectSettings project_;
    engine::AssetRegistry assets_;
    std::filesystem::path dataDir_;
    std::filesystem::path tempDir_; ///< removed at the end (--fresh)
};

/// Resets the process-wide engine state a previous run may have left (listener pause, screen, render
/// settings, application hooks), so in-process runs start alike.
void ResetProcessState();

/// Notices each scene load, a reload of the same scene included.
class SceneWatch {
public:
    /// True once after each load; Index() then names the new scene's build index.
    bool Changed(const GameSession& session) {
        int index = session.SceneIndex();
        int loads = index >= 0 ? session.GetEngine().LoadCount(index) : 0;
        if (index == index_ && loads == loads_) return false;
        index_ = index;
        loads_ = loads;
        return true;
    }
    int Index() const { return index_; }

private:
    int index_ = -1;
    int loads_ = 0;
};

} // namespace runner
