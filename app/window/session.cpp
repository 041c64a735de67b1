/*
 * Sets up one run of the game and steps it. The constructor wires the engine to its systems and to
 * the device snapshot; Start then reads the touch configuration, installs a settings store,
 * configures the services, loads the project and enters the first scene. The order matters, since
 * later steps use what earlier ones installed. The destructor undoes the global settings hook and
 * deletes the temporary folder, also after a Start that failed halfway.
 */
#include "app/window/session.h"

#include <fmt/format.h>
#include <unistd.h>

#include "game/game_types.h"
#include "platform/engine/log/log.h"
#include "platform/engine/physics/physics_types.h"
#include "platform/engine/scene/scene_loader.h"
#include "platform/engine/settings/data_folder.h"
#include "platform/engine/settings/settings.h"
#include "platform/engine/settings/sqlite_settings_store.h"

namespace frontend {

using engine::Log;

void RegisterWindowTypes() {
    RegisterGameTypes();
    engine::RegisterPhysicsTypes();
}

Session::Session()
    : touch_(engine_), physics_(engine_), servicesClock_(engine_), device_(snapshot_),
      source_(config_, snapshot_) {
    // The engine gets a bare pointer to a member here, so the destructor has to take it back.
    engine_.AddSystem(&ui_);
    engine_.GetInput().SetDevice(&device_);
    touch_.AddSource(&source_);
}

Session::~Session() {
    // Members die in reverse order, ui_ before engine_, so the engine must let go of it first.
    engine_.RemoveSystem(&ui_);
    // The global settings pointer is cleared while the store still exists, so it never dangles.
    if (settings_) engine::Settings::Use(nullptr);
    settings_.reset(); // closes the store's file before its folder goes
    if (!tempDir_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(tempDir_, ec);
    }
}

bool Session::Start(const SessionOptions& options) {
    RegisterWindowTypes();

    const std::filesystem::path touchFile = options.touchConfig.empty()
                                                ? options.contentDir / "input" / "touch_controls.json"
                                                : options.touchConfig;
    engine::Diagnostics diag;
    if (!ReadTouchConfigFile(touchFile, config_, diag)) diag.Log(); // what could be read still works
    // One flag per on-screen button, in the same order, because a TouchButton input refers to its
    // button by position.
    snapshot_.touchButtons.assign(config_.onScreenButtons.size(), false);
    source_.Configure(touch_);

    // Stays empty with memorySettings, and the services are then configured with that empty path.
    std::filesystem::path data;
    if (options.memorySettings) {
        settings_ = std::make_unique<engine::MemorySettingsStore>();
    } else {
        if (options.fresh) {
            std::error_code ec;
            const auto base = std::filesystem::temp_directory_path(ec);
            // create_directory returns false without an error when the name is taken, so the next
            // number is tried; a real error ends the loop at once.
            for (int n = 0; !ec && tempDir_.empty() && n < 1000; ++n) {
                const auto dir = base / fmt::format("fps-window-{}-{}", ::getpid(), n);
                if (std::filesystem::create_directory(dir, ec)) tempDir_ = dir;
            }
            if (tempDir_.empty()) {
                Log::Error("--fresh: cannot make a temporary data folder");
                return false;
            }
        }
        data = engine::DataFolder(tempDir_.empty() ? options.dataDir : tempDir_.string());
        std::string error;
        settings_ = engine::SqliteSettingsStore::Open(data / engine::kSettingsFileName, &error);
        if (!settings_) return false; // Open logged why
    }
    engine::Settings::Use(settings_.get());

    services::LocalServicesConfig servicesConfig;
    servicesConfig.dataFolder = data;
    servicesConfig.ads.demoFill = options.demoAds;
    services::Services::ConfigureBuiltIns(servicesConfig);

    if (options.seed) engine_.GetRandom().Seed(*options.seed);

    diag.Clear();
    if (!engine::LoadProject(options.contentDir, project_, assets_, diag)) {
        diag.Log();
        return false;
    }
    if (project_.scenes.empty() && !options.fallbackContentDir.empty()) {
        Log::Warning(fmt::format("{} lists no scenes yet: playing {} instead",
                                 project_.FilePath("project.json"), options.fallbackContentDir.string()));
        // Both are emptied first so that nothing from the first project mixes with the fallback's.
        project_ = {};
        assets_.Clear();
        if (!engine::LoadProject(options.fallbackContentDir, project_, assets_, diag)) {
            diag.Log();
            return false;
        }
    }
    if (project_.scenes.empty()) {
        Log::Error(fmt::format("{}: the project lists no scenes", project_.FilePath("project.json")));
        return false;
    }
    engine_.SetSceneList(engine::MakeSceneList(project_, assets_));

    int first = 0;
    // Needs the settings store installed above: level 3 stores LevelSelected = 2 and loads build
    // index 1.
    if (options.level > 0) {
        if (project_.scenes.size() < 2) {
            Log::Error("--level needs the gameplay scene (build index 1) in the project");
            return false;
        }
        // The menu passes the chosen level this way (zero-based), then loads the gameplay scene.
        engine::Settings::SetInt("LevelSelected", options.level - 1);
        first = 1;
    }
    return engine_.LoadSceneNow(first);
}

void Session::Step(double realDeltaTime) {
    engine_.Step(realDeltaTime);
}

int Session::SceneIndex() const {
    const engine::Scene* scene = engine_.ActiveScene();
    return scene ? scene->BuildIndex() : -1;
}

} // namespace frontend
