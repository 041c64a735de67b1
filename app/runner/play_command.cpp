// `fps play`: until the game's scenes exist, a demo scene built in code shows the frame loop running.
#include <fmt/format.h>

#include "app/runner/commands.h"
#include "platform/engine/core/core_types.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/log/log.h"

namespace runner {

namespace {

using namespace engine;

/// Orbits its object around the origin and reports every second of game time.
class DemoOrbit : public Behaviour {
public:
    float degreesPerSecond = 90;
    void Update() override { transform.RotateAround({0, 0, 0}, {0, 1, 0}, degreesPerSecond * Time::DeltaTime()); }
    Routine Report() {
        for (;;) {
            co_await WaitForSeconds{1};
            Vector3 p = transform.Position();
            Log::Info(fmt::format("{:6.2f}s  frame {:5}  orbiter at ({:6.2f}, {:5.2f}, {:6.2f})", Time::GameTime(),
                                  Time::FrameCount(), p.x, p.y, p.z));
        }
    }
    void Start() override { StartCoroutine(Report()); }
};

/// Pauses the world half-way for a second of real time, as the pause panel would.
class DemoPause : public Behaviour {
public:
    static void Reflect(TypeBuilder<DemoPause>& t) { t.Method("Pause", &DemoPause::Pause).Method("Resume", &DemoPause::Resume); }
    void Start() override { Invoke("Pause", 2.5f); }
    void Pause() {
        Log::Info(fmt::format("{:6.2f}s  paused", Time::GameTime()));
        Time::SetTimeScale(0);
        StartCoroutine(ResumeLater());
    }
    Routine ResumeLater() {
        co_await WaitForSecondsRealtime{1};
        Resume();
    }
    void Resume() {
        Time::SetTimeScale(1);
        Log::Info(fmt::format("{:6.2f}s  resumed", Time::GameTime()));
    }
};

} // namespace

Command AddPlayCommand(CLI::App& root, CommonOptions&) {
    auto seconds = std::make_shared<double>(5.0);
    Command command;
    command.app = root.add_subcommand("play", "play the game headless");
    command.app->add_option("--max-seconds", *seconds, "game seconds to run");
    command.run = [seconds] {
        RegisterCoreTypes();
        TypeRegistry::Get().Register<DemoPause, Behaviour>("DemoPause");
        Engine engine;
        engine.SetSceneList({{"demo", [](Scene& scene) {
                                  auto& e = Engine::Current();
                                  auto& orbiter = e.CreateObject("Orbiter", &scene);
                                  orbiter.transform.SetPosition({5, 0, 0});
                                  orbiter.AddComponent<DemoOrbit>();
                                  e.CreateObject("Director", &scene).AddComponent<DemoPause>();
                                  return true;
                              }}});
        if (!engine.LoadSceneNow(0)) return 2;
        Log::Info("demo scene loaded: an orbiting object, a pause at 2.5 s held for 1 s of real time");
        const double frame = 1.0 / 60;
        while (engine.GetClock().time < *seconds - 1e-9) engine.Step(frame);
        const Clock& c = engine.GetClock();
        Log::Info(fmt::format("summary: demo frames {} game_s {:.2f} real_s {:.2f}", c.frameCount, c.time, c.realTime));
        return 0;
    };
    return command;
}

} // namespace runner
