#pragma once
// The game as the headless runner plays it: a GameHost (app/host, which assembles everything) fed by a
// scripted touch-controls source that the autopilot and scripts write. Tests open one in-process with a
// memory store; `fps play` opens one on disk.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/host/game_host.h"
#include "platform/kits/touch/scripted_source.h"

namespace runner {

/// The runner's fixed frame time: every run replays exactly.
inline constexpr double kFrameSeconds = 1.0 / 60.0;

/// The host's options: content folder, data folder, --fresh, memory store, seed.
using SessionOptions = host::HostOptions;

/// Why a session could not start; the runner exits with status 2 and the message.
struct StartError {
    std::string message;
};

class GameSession {
public:
    GameSession() = default;
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    /// Opens the host: everything up to the scene list; the first scene is not loaded yet.
    std::optional<StartError> Open(const SessionOptions& options);
    /// Loads the scene with this build index at once; false when it has errors (logged).
    bool LoadSceneNow(int buildIndex) { return Host().LoadSceneNow(buildIndex); }
    /// One frame of the fixed frame time.
    void Step() { Host().Step(kFrameSeconds); }

    /// The host; opened (a failed Open leaves none, and asking for it then is a programming error).
    host::GameHost& Host();
    bool IsOpen() const { return host_ != nullptr; }
    engine::Engine& GetEngine() { return Host().GetEngine(); }
    const engine::Engine& GetEngine() const { return host_->GetEngine(); }
    kits::touch::TouchControls& Touch() { return Host().Touch(); }
    /// The scripted input feeding the touch controls (the autopilot and scripts write here).
    kits::touch::ScriptedSource& Input() { return input_; }
    services::ScopedServices& Services() { return Host().Services(); }
    const engine::ProjectSettings& Project() const { return host_->Project(); }
    /// The data folder in use; empty for a memory store or before Open.
    std::filesystem::path DataDir() const { return host_ ? host_->DataDir() : std::filesystem::path(); }
    /// The build index of the active scene, or -1 (also before Open).
    int SceneIndex() const { return host_ ? host_->SceneIndex() : -1; }
    /// The application asked to quit (a quit button).
    bool QuitRequested() const { return host_ && host_->QuitRequested(); }

private:
    kits::touch::ScriptedSource input_; // before the host, which feeds from it until it closes
    std::unique_ptr<host::GameHost> host_;
};

/// Notices each scene load, a reload of the same scene included.
class SceneWatch {
public:
    /// True once after each load; Index() then names the new scene's build index.
    bool Changed(const host::GameHost& host) {
        const int index = host.SceneIndex();
        return Seen(index, index >= 0 ? host.GetEngine().LoadCount(index) : 0);
    }
    bool Changed(const GameSession& session) {
        const int index = session.SceneIndex();
        return Seen(index, index >= 0 ? session.GetEngine().LoadCount(index) : 0);
    }
    int Index() const { return index_; }

private:
    bool Seen(int index, int loads) {
        if (index == index_ && loads == loads_) return false;
        index_ = index;
        loads_ = loads;
        return true;
    }
    int index_ = -1;
    int loads_ = 0;
};

} // namespace runner
