#pragma once
// One run of the game as `fps play` runs it, in-process: the project's real content, a fresh in-memory
// store and fresh local services, the autopilot (or a script) operating it, and readable outcomes.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app/runner/interface.h"
#include "app/runner/play.h"
#include "game/combat/building_destroy.h"
#include "game/combat/tank_ai.h"
#include "game/flow/enemy_count_manager.h"
#include "game/flow/game_play_manager.h"
#include "game/flow/stats_manager.h"
#include "game/menu/menu_manager.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/log/log.h"
#include "platform/engine/settings/settings.h"
#include "platform/kits/fps/npc.h"
#include "platform/kits/fps/player.h"
#include "platform/kits/tank/tank_camera.h"
#include "platform/kits/tank/tank_controller.h"

namespace runner_test {

inline runner::PlayOptions Options(runner::PilotOptions pilot = {}, double maxSeconds = 900,
                                   std::string script = {}) {
    runner::PlayOptions options;
    options.session.contentDir = FPS_CONTENT_DIR;
    options.session.memoryStore = true;
    options.pilot = pilot;
    options.maxSeconds = maxSeconds;
    options.scriptFile = std::move(script);
    return options;
}

class RunnerWorld {
public:
    explicit RunnerWorld(runner::PlayOptions options = Options()) : run(std::move(options), {}) {
        startStatus = run.Start();
        EXPECT_FALSE(startStatus) << "the run did not start";
    }

    engine::Engine& Engine() { return run.Session().GetEngine(); }

    /// Runs frames until the condition holds; false if the run ended or the frames ran out first.
    bool Until(const std::function<bool()>& condition, int maxFrames = 60 * 900) {
        for (int i = 0; i < maxFrames; ++i) {
            if (condition()) return true;
            if (!run.Frame()) return condition();
        }
        return condition();
    }
    /// Runs the rest of the run.
    runner::PlayResult Finish() {
        while (run.Frame()) {
        }
        return run.Result();
    }
    /// Frames without the player acting (the game runs on by itself).
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            run.Session().Step();
    }

    engine::GameObject* Obj(std::string_view path) { return runner::FindPath(path); }
    bool Shown(std::string_view path) {
        engine::GameObject* object = Obj(path);
        return object && object->ActiveInHierarchy();
    }
    int Scene() { return run.Session().SceneIndex(); }
    bool InMission() { return Scene() == 1 && GamePlayManager::Instance(); }
    float TimeScale() { return Engine().GetClock().timeScale; }
    double GameTime() { return Engine().GetClock().time; }

    EnemyCountManager* Tally() { return Engine().FindObjectOfType<EnemyCountManager>(); }
    kits::fps::FPSPlayer* Player() { return Engine().FindObjectOfType<kits::fps::FPSPlayer>(); }
    /// The player's tank on a tank level (the tank cameras hold it), or nullptr.
    kits::tank::TankController* PlayerTank() {
        auto* camera = Engine().FindObjectOfType<kits::tank::TankCamera>();
        return camera ? camera->tank.Get() : nullptr;
    }
    /// Kills the level's enemy through its damage receiver, as a shot would; its on-die event does the rest.
    /// A building in the tally, or an enemy tank, is struck by the player's shells until it falls.
    void Kill(int enemy) {
        engine::GameObject& target = *Tally()->AllEnemy[enemy];
        if (auto* damage = target.TryGetComponent<kits::fps::CharacterDamage>()) {
            damage->ApplyDamageAmount(10'000);
            return;
        }
        engine::GameObject& shell = engine::GameObject::Create("Shell");
        shell.SetTag("Weapon");
        engine::Collision contact;
        contact.gameObject = &shell;
        contact.transform = &shell.transform;
        if (auto* tank = target.TryGetComponent<TankAI>()) {
            for (int hit = 0; hit < 100 && tank->IsAlive; ++hit)
                tank->OnCollisionEnter(contact);
        } else {
            auto* building = target.TryGetComponent<BuildingDestroy>();
            EXPECT_NE(building, nullptr) << target.Name() << " is neither a soldier, a tank nor a building";
            for (int hit = 0; building && hit < 100 && !building->Executed; ++hit)
                building->OnCollisionEnter(contact);
        }
        engine::Destroy(shell);
    }
    /// Enough hit points (or tank hits) that nothing in a mission can kill the player.
    void MakePlayerTough() {
        if (auto* player = Player()) player->maximumHitPoints = player->hitPoints = 1e9f;
        if (auto* camera = Engine().FindObjectOfType<kits::tank::TankCamera>()) camera->hits = 1'000'000;
    }

    static int Int(std::string_view key, int fallback = 0) { return engine::Settings::GetInt(key, fallback); }
    static bool Has(std::string_view key) { return engine::Settings::HasKey(key); }

    engine::LogCapture capture;
    runner::PlayRun run;
    std::optional<int> startStatus;
};

} // namespace runner_test
