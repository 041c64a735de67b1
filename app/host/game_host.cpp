#include "app/host/game_host.h"

#include <cstdlib>
#include <fmt/format.h>
#include <system_error>

#include "game/flow/keys.h"
#include "game/game_types.h"
#include "game/kit_hooks.h"
#include "game/services/game_ids.h"
#include "platform/engine/log/log.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/platform_services/application.h"
#include "platform/engine/scene/content_check.h"
#include "platform/engine/scene/scene_loader.h"
#include "platform/engine/settings/data_folder.h"
#include "platform/engine/settings/settings.h"
#include "platform/engine/settings/sqlite_settings_store.h"

namespace host {

using engine::Log;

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

void RegisterTypesOnce() {
    static const bool registered = [] {
        RegisterGameTypes();
        return true;
    }();
    (void)registered;
}

} // namespace

bool LevelIsOpen(int level) {
    if (level == 1) return true;
    if (level == kLastLevel) return engine::Settings::HasKey(keys::Unlocked(4));
    return level > 1 && level < kLastLevel && engine::Settings::HasKey(keys::Unlocked(level));
}

GameHost::GameHost(kits::touch::InputSource& input)
    : touch_(engine_), servicesClock_(engine_), physics_(engine_), input_(input) {
    // The one ordered list (docs/architecture.md, "Engine systems"): the touch controls publish first, so
    // the interface and every component of the frame see the same names; the ad clock before physics.
    engine_.SetSystems({&touch_, &ui_, &servicesClock_, &physics_});
    touch_.AddSource(&input_);
}

GameHost::~GameHost() {
    touch_.RemoveSource(&input_);
    engine_.GetInput().SetDevice(nullptr);
    if (store_) engine::Settings::Use(previousStore_);
    services_.reset();
    store_.reset(); // closes the file before its folder goes
    if (!tempDir_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(tempDir_, ec);
    }
}

std::unique_ptr<GameHost> GameHost::Open(const HostOptions& options, kits::touch::InputSource& input,
                                         std::string& error) {
    RegisterTypesOnce();
    // Every host, not once: whatever disconnected the hooks since (a kit harness) must not carry over.
    ConnectGameToKits();
    std::unique_ptr<GameHost> host(new GameHost(input));
    error = host->OpenImpl(options);
    if (!error.empty()) host.reset();
    return host;
}

std::string GameHost::OpenImpl(const HostOptions& options) {
    if (options.device) engine_.GetInput().SetDevice(options.device);

    if (options.memoryStore) {
        store_ = std::make_unique<engine::MemorySettingsStore>();
    } else {
        std::string error;
        if (options.fresh) {
            tempDir_ = MakeTempFolder(error);
            if (tempDir_.empty()) return error;
            dataDir_ = tempDir_;
        } else {
            dataDir_ = engine::DataFolder(options.dataDir);
        }
        store_ = engine::SqliteSettingsStore::Open(dataDir_ / engine::kSettingsFileName, &error);
        if (!store_) return fmt::format("cannot open the settings store in {}: {}", dataDir_.string(), error);
    }
    previousStore_ = &engine::Settings::Current();
    engine::Settings::Use(store_.get());

    services::LocalServicesConfig servicesConfig;
    servicesConfig.dataFolder = dataDir_;
    servicesConfig.ads.demoFill = options.demoAds;
    servicesConfig.games.localSignIn = options.signIn;
    services_ = std::make_unique<services::ScopedServices>(servicesConfig);

    engine_.GetRandom().Seed(options.seed);
    GameIds::ResetToDefaults();
    if (options.contentDir.empty()) {
        project_ = engine::ProjectSettings::Defaults();
        engine::Physics::SetLayerNames(project_.layers);
        return {};
    }

    // Every scene checked before the first loads: a mistake in the gameplay scene stops the run now, not
    // when the play button finds the scene will not load.
    engine::ContentCheck check = engine::CheckContent(options.contentDir, options.contentRules);
    if (!check.Clean()) {
        check.diagnostics.Log();
        return check.Summary(options.contentDir.string());
    }
    engine::Diagnostics diag;
    if (!engine::LoadProject(options.contentDir, project_, assets_, diag)) {
        diag.Log();
        return fmt::format("{}: the project has errors", project_.FilePath("project.json"));
    }
    if (project_.scenes.empty())
        return fmt::format("{}: the project lists no scenes", project_.FilePath("project.json"));
    engine::Physics::SetLayerNames(project_.layers);
    engine_.SetSceneList(engine::MakeSceneList(project_, assets_));

    // Missing or partial ids keep the built-in ones, which equal the file's; say what was wrong.
    for (const std::string& problem : GameIds::Load(options.contentDir / "config" / "achievements.json"))
        Log::Warning(problem);
    return {};
}

bool GameHost::LoadSceneNow(int buildIndex) {
    return engine_.LoadSceneNow(buildIndex);
}

bool GameHost::OpenLevel(int level) {
    if (level < kFirstLevel || level > kLastLevel) {
        Log::Error(fmt::format("level {} is not a level: {} ... {} ({} is the survival mode)", level,
                               kFirstLevel, kLastLevel, kLastLevel));
        return false;
    }
    if (engine_.SceneCount() <= kGameplayScene) {
        Log::Error("a level needs the gameplay scene (build index 1) in the project");
        return false;
    }
    if (!LevelIsOpen(level)) {
        Log::Error(level == kLastLevel ? std::string("level 11 (the survival mode) is locked")
                                       : fmt::format("level {} is locked", level));
        return false;
    }
    // Through the menu, as a player comes: what the menu keeps across scenes exists when the level wakes.
    if (!engine_.LoadSceneNow(kMenuScene)) return false;
    engine::Settings::SetInt(keys::LevelSelected, level - 1);
    return engine_.LoadSceneNow(kGameplayScene);
}

int GameHost::SceneIndex() const {
    const engine::Scene* scene = engine_.ActiveScene();
    return scene ? scene->BuildIndex() : -1;
}

bool GameHost::QuitRequested() const {
    return engine::Application::QuitRequested();
}

} // namespace host
