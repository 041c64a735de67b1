#include "app/runner/game_session.h"

#include "app/runner/autopilot.h"

#include <cstdlib>
#include <fmt/format.h>
#include <system_error>

#include "game/game_types.h"
#include "game/services/game_ids.h"
#include "platform/engine/audio/audio.h"
#include "platform/engine/log/log.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/platform_services/application.h"
#include "platform/engine/platform_services/screen.h"
#include "platform/engine/render/lighting.h"
#include "platform/engine/scene/content_check.h"
#include "platform/engine/scene/scene_loader.h"
#include "platform/engine/settings/data_folder.h"
#include "platform/engine/settings/settings.h"
#include "platform/engine/settings/sqlite_settings_store.h"

namespace runner {

using engine::Log;

void ResetProcessState() {
    engine::AudioListener::SetPause(false);
    engine::AudioLog::Clear();
    engine::Screen::Reset();
    engine::RenderSettings::Reset();
    engine::Application::Reset();
}

namespace {

/// A new empty folder under the system's temporary folder.
std::filesystem::path MakeTempFolder(std::string& error) {
    std::error_code ec;
    std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string pattern = (base / "fps-play-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        error = fmt::format("cannot make a temporary data folder under {}", base.string());
        return {};
    }
    return pattern;
}

} // namespace

GameSession::GameSession() : touch_(engine_), physics_(engine_), servicesClock_(engine_) {
    engine_.AddSystem(&ui_);
    touch_.AddSource(&input_);
}

GameSession::~GameSession() {
    touch_.RemoveSource(&input_);
    engine_.RemoveSystem(&ui_);
    if (store_) engine::Settings::Use(nullptr);
    store_.reset(); // closes the file before its folder goes
    if (!tempDir_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(tempDir_, ec);
    }
}

std::optional<StartError> GameSession::Open(const SessionOptions& options) {
    RegisterGameTypes();
    ResetProcessState();

    if (options.memoryStore) {
        store_ = std::make_unique<engine::MemorySettingsStore>();
    } else {
        std::string error;
        if (options.fresh) {
            tempDir_ = MakeTempFolder(error);
            if (tempDir_.empty()) return StartError{error};
            dataDir_ = tempDir_;
        } else {
            dataDir_ = engine::DataFolder(options.dataDir);
        }
        store_ = engine::SqliteSettingsStore::Open(dataDir_ / engine::kSettingsFileName, &error);
        if (!store_)
            return StartError{
                fmt::format("cannot open the settings store in {}: {}", dataDir_.string(), error)};
    }
    engine::Settings::Use(store_.get());

    services::LocalServicesConfig servicesConfig;
    servicesConfig.dataFolder = dataDir_;
    servicesConfig.games.localSignIn = options.signIn;
    services_ = std::make_unique<services::ScopedServices>(servicesConfig);

    engine_.GetRandom().Seed(options.seed);

    // Every scene checked before the first loads: a mistake in the gameplay scene stops the run now, not
    // when the play button finds the scene will not load.
    engine::ContentCheck check = engine::CheckContent(options.contentDir, RunnerContentRules());
    if (!check.Clean()) {
        check.diagnostics.Log();
        return StartError{check.Summary(options.contentDir.string())};
    }
    engine::Diagnostics diag;
    if (!engine::LoadProject(options.contentDir, project_, assets_, diag)) {
        diag.Log();
        return StartError{fmt::format("{}: the project has errors", project_.FilePath("project.json"))};
    }
    if (project_.scenes.empty())
        return StartError{fmt::format("{}: the project lists no scenes", project_.FilePath("project.json"))};
    engine::Physics::SetLayerNames(project_.layers);
    engine_.SetSceneList(engine::MakeSceneList(project_, assets_));

    // Missing or partial ids keep the built-in ones, which equal the file's; say what was wrong.
    for (const std::string& problem : GameIds::Load(options.contentDir / "config" / "achievements.json"))
        Log::Warning(problem);
    return std::nullopt;
}

bool GameSession::LoadSceneNow(int buildIndex) {
    return engine_.LoadSceneNow(buildIndex);
}

int GameSession::SceneIndex() const {
    const engine::Scene* scene = engine_.ActiveScene();
    return scene ? scene->BuildIndex() : -1;
}

bool GameSession::QuitRequested() const {
    return engine::Application::QuitRequested();
}

} // namespace runner
