// The timeline player's tracks: clips evaluated at the director's time, signals once per pass.
#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/time.h"
#include "platform/engine/engine_types.h"
#include "platform/engine/log/log.h"
#include "platform/engine/navigation/nav_mesh_agent.h"
#include "platform/engine/platform_services/playable_director.h"
#include "platform/engine/render/lighting.h"
#include "platform/engine/ui/graphics.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/kits/timeline/timeline_tracks.h"

namespace {

using kits::timeline::TimelineTracks;
// Plays timeline clips through a director and checks their effect on transforms, UI, lights, the
// time scale and agents. The fixture builds one sequence object that holds the director and the
// tracks. A test adds clips to the tracks, calls Play(), then moves on with Until(), which steps
// the engine until the director reaches a given time. Times in the checks are therefore director
// times, even where a clip slows the game clock.
constexpr double kFrame = 0.05;

class TracksWorld : public ::testing::Test {
public:
    TracksWorld() {
        engine::RegisterEngineTypes();
        kits::timeline::RegisterTimelineTypes();
        auto& g = engine.CreateObject("Sequence");
        // Switched off before the components are added, so that nothing starts until a test has
        // filled in its clips and calls Play().
        g.SetActive(false);
        director = &g.AddComponent<engine::PlayableDirector>();
        director->duration = 10;
        director->playOnAwake = false;
        tracks = &g.AddComponent<TimelineTracks>();
        sequence = &g;
    }
    void Play() {
        sequence->SetActive(true);
        director->Play();
    }
    /// Runs until the director's time passes t.
    void Until(double t) {
        // The small margin absorbs rounding in the summed 0.05 steps, which could otherwise cost
        // one step too many. Checking the state ends the loop if the director stops before
        // reaching t.
        while (director->State() == engine::PlayState::Playing && director->Time() < t - 1e-9)
            engine.Step(kFrame);
    }

    engine::LogCapture log;
    engine::Engine engine;
    engine::GameObject* sequence = nullptr;
    engine::PlayableDirector* director = nullptr;
    TimelineTracks* tracks = nullptr;
};

TEST_F(TracksWorld, APathMovesItsObjectAtEvenSharesFacingItsWay) {
    auto& heli = engine.CreateObject("Heli");
    kits::timeline::TransformPathClip clip;
    clip.start = 1;
    clip.duration = 4;
    clip.target = &heli.transform;
    clip.points = {{0, 10, 0}, {0, 10, 100}, {20, 10, 100}};
    tracks->paths.push_back(clip);
    Play();
    Until(0.5);
    // The path begins at height 10, so a clip applied too early would show here as a jump from the
    // origin.
    EXPECT_EQ(heli.transform.Position(), engine::Vector3(0, 0, 0)) << "nothing before the clip";
    Until(2);
    // A quarter of the clip is half of the first, long segment.
    EXPECT_NEAR(engine::Distance(heli.transform.Position(), {0, 10, 50}), 0, 0.5f);
    EXPECT_NEAR(heli.transform.Forward().z, 1, 1e-3);
    Until(4);
    // The clip runs from 1 to 5 and its two segments get 2 s each, whatever their length. At 4 it
    // is half way along the second, at x = 10.
    EXPECT_NEAR(engine::Distance(heli.transform.Position(), {10, 10, 100}), 0, 0.5f);
    EXPECT_NEAR(heli.transform.Forward().x, 1, 1e-3);
    Until(8);
    EXPECT_NEAR(engine::Distance(heli.transform.Position(), {20, 10, 100}), 0, 1e-3) << "held at the end";
}

TEST_F(TracksWorld, SignalsFireOncePerPassAndAgainOnAReplay) {
    std::vector<double> at;
    kits::timeline::SignalMarker start, land;
    start.time = 0;
    land.time = 3;
    tracks->signals = {start, land};
    // Listeners go on the stored elements, because the list holds copies of start and land.
    tracks->signals[0].signal.AddListener([&] { at.push_back(0); });
    tracks->signals[1].signal.AddListener([&] { at.push_back(3); });
    Play();
    Until(9);
    EXPECT_EQ(at, (std::vector<double>{0, 3}));
    // The director stands at 9 here. Play() takes it back to the start; otherwise Until(5) would
    // return at once and no signal would repeat.
    director->Play();
    Until(5);
    EXPECT_EQ(at, (std::vector<double>{0, 3, 0, 3}));
    director->Pause();
    engine.StepSeconds(5, kFrame);
    EXPECT_EQ(at.size(), 4u) << "a paused timeline passes nothing";
}

TEST_F(TracksWorld, FaderTextAndLightFollowTheirClips) {
    auto& ui = engine.CreateObject("Fade");
    auto& group = ui.AddComponent<engine::CanvasGroup>();
    group.alpha = 0.3f;
    auto& banner = engine.CreateObject("Banner").AddComponent<engine::Text>();
    auto& light = engine.CreateObject("Lamp").AddComponent<engine::Light>();
    light.intensity = 2;
    light.color = engine::Color::Black;

    // Starts at 1, lasts 2 and fades from 1 to 0, so the alpha is 0.5 at time 2 and the clip is
    // over at 3.
    tracks->screenFader.push_back({1, 2, &group, 1, 0});
    kits::timeline::TextSwitcherClip text;
    text.start = 1;
    text.duration = 1;
    text.target = &banner;
    text.text = "DOOR GUN";
    tracks->textSwitcher.push_back(text);
    kits::timeline::LightControlClip lamp;
    lamp.start = 1;
    lamp.duration = 5;
    lamp.light = &light;
    lamp.color = engine::Color::White;
    lamp.intensity = 0;
    lamp.blend = 2;
    tracks->lightControl.push_back(lamp);
    Play();
    Until(0.5);
    EXPECT_FLOAT_EQ(group.alpha, 0.3f) << "untouched before its clip";
    EXPECT_EQ(banner.text, "");
    Until(2);
    EXPECT_NEAR(group.alpha, 0.5f, 0.03f);
    EXPECT_EQ(banner.text, "DOOR GUN");
    // The blend lasts from 1 to 3. At 2 the intensity is half way from 2 to 0, and the colour half
    // way from black to white.
    EXPECT_NEAR(light.intensity, 1, 0.05f) << "half way through the blend from its own values";
    EXPECT_NEAR(light.color.r, 0.5f, 0.03f);
    Until(4);
    EXPECT_FLOAT_EQ(group.alpha, 0) << "the fader ends on its last value";
    EXPECT_EQ(banner.text, "DOOR GUN") << "the text stays after its clip";
    EXPECT_FLOAT_EQ(light.intensity, 0);
    // Written after the fader's end at 3; a clip that still held its last value would put it back
    // to 0.
    group.alpha = 0.8f;
    Until(6);
    EXPECT_FLOAT_EQ(group.alpha, 0.8f) << "a finished fader lets go";
}

TEST_F(TracksWorld, TimeDilationHoldsOnlyInsideItsClipAndEndsWithTheTimeline) {
    tracks->timeDilation.push_back({1, 20, 0.5f});
    director->duration = 30;
    Play();
    Until(0.5);
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1);
    Until(2);
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.5f);
    // Stopped well inside the clip, which would run to 21, so it is the stop and not the clip's
    // end that restores the scale.
    director->Stop();
    engine.Step(kFrame);
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1) << "a stopped timeline gives the time scale back";
}

TEST_F(TracksWorld, AnAgentIsSentWhenItsClipBeginsAndStoppedAtItsEnd) {
    auto& soldier = engine.CreateObject("Soldier");
    auto& agent = soldier.AddComponent<engine::NavMeshAgent>();
    auto& post = engine.CreateObject("Post");
    post.transform.SetPosition({5, 0, 9});
    kits::timeline::NavAgentClip clip;
    clip.start = 1;
    clip.duration = 2;
    clip.agent = &agent;
    clip.destination = &post.transform;
    clip.stopAtEnd = true;
    tracks->navAgents.push_back(clip);
    Play();
    Until(1.5);
    EXPECT_EQ(agent.Destination(), engine::Vector3(5, 0, 9));
    EXPECT_FALSE(agent.isStopped);
    // The clip ends at 1 + 2 = 3, and stopAtEnd sets the flag there.
    Until(3.5);
    EXPECT_TRUE(agent.isStopped);
}

TEST_F(TracksWorld, AClipWithAnEmptyReferenceEndsTheFrameWithOneLine) {
    // The empty braces stand where the canvas group belongs. One step is run, so the check covers
    // the report of a single frame.
    tracks->screenFader.push_back({0, 1, {}, 1, 0});
    Play();
    engine.Step(kFrame);
    EXPECT_EQ(log.Errors(), 1);
}

} // namespace
