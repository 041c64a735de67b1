// Application hooks, the screen, the timeline player and the navigation agent.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/core/core_types.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/log/log.h"
#include "platform/engine/platform_services/application.h"
#include "platform/engine/platform_services/platform_types.h"
#include "platform/engine/platform_services/playable_director.h"
#include "platform/engine/platform_services/screen.h"

using namespace engine;

namespace {

// Checks the process-wide Application and Screen services directly and a PlayableDirector by
// stepping an engine. Requests to Application go to a frontend hook if one is set and to the log
// otherwise, so the tests read either a LogCapture or what their hooks recorded. Because that
// state outlives a test, the fixture resets both services before and after each one.
class PlatformTest : public ::testing::Test {
protected:
    PlatformTest() {
        RegisterCoreTypes();
        RegisterPlatformTypes();
        Application::Reset();
        Screen::Reset();
    }
    ~PlatformTest() override {
        Application::Reset();
        Screen::Reset();
    }
    Engine engine;
};

TEST_F(PlatformTest, HeadlessApplicationRequestsAreLogged) {
    struct Case {
        const char* reason;
        std::function<void()> request;
        const char* line;
    };
    const std::vector<Case> cases = {
        {"open a URL", [] { Application::OpenURL("https://example.com/rate?id=1"); },
         "Application.OpenURL https://example.com/rate?id=1"},
        {"share a text",
         [] { Application::Share({"text/plain", "New record", "Share via", "I scored 120"}); },
         "Application.Share type=text/plain subject=\"New record\" title=\"Share via\" text=\"I scored 120\""},
        {"quit", [] { Application::Quit(); }, "Application.Quit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        // A new capture per case, so the single record counted below belongs to this request.
        LogCapture capture;
        c.request();
        ASSERT_EQ(capture.Records().size(), 1u);
        EXPECT_EQ(capture.Records()[0].level, LogLevel::Info);
        EXPECT_EQ(capture.Records()[0].message, c.line);
    }
    // Still set by the quit case in the loop; without a hook, Quit records the request and the
    // process goes on.
    EXPECT_TRUE(Application::QuitRequested());
    EXPECT_EQ(Application::InternetReachability(), NetworkReachability::NotReachable);
}

TEST_F(PlatformTest, FrontendHooksReplaceTheLog) {
    std::vector<std::string> seen;
    ApplicationHooks hooks;
    // The hooks hold a reference to the local list, so nothing may call them once this test body
    // has ended.
    hooks.openUrl = [&](const std::string& url) { seen.push_back(url); };
    hooks.share = [&](const ShareRequest& r) { seen.push_back(r.type + "|" + r.text); };
    Application::SetHooks(hooks);
    LogCapture capture;
    Application::OpenURL("market://details?id=" + Application::Identifier());
    ShareRequest request;
    // The type is left at its default, which the expected "text/plain|hi" shows.
    request.text = "hi";
    Application::Share(request);
    Application::Quit(); // no quit hook: falls back to the log
    EXPECT_EQ(seen, (std::vector<std::string>{"market://details?id=com.example.fps", "text/plain|hi"}));
    EXPECT_TRUE(capture.Contains("Application.Quit"));
    // One record, from Quit: a hook takes the place of the log line and does not add to it.
    EXPECT_EQ(capture.Records().size(), 1u);
}

TEST_F(PlatformTest, ScreenDefaultsAndFrontendSize) {
    EXPECT_EQ(Screen::Width(), 1280);
    EXPECT_EQ(Screen::Height(), 720);
    // Sizes below 1 are raised to 1, for zero and negative values alike.
    Screen::SetSize(0, -5);
    EXPECT_EQ(Screen::Width(), 1);
    EXPECT_EQ(Screen::Height(), 1);
    Screen::SetSleepTimeout(SleepTimeout::NeverSleep);
    EXPECT_EQ(Screen::SleepTimeout(), SleepTimeout::NeverSleep);
}

TEST_F(PlatformTest, DirectorPlaysFromTheStartInGameTimeAndStopsAtTheEnd) {
    auto& director = engine.CreateObject("Intro").AddComponent<PlayableDirector>();
    director.duration = 2;
    int stops = 0;
    director.stopped.AddListener([&] { ++stops; });
    EXPECT_EQ(director.State(), PlayState::Playing) << "plays on awake";

    engine.StepSeconds(1.0);
    EXPECT_NEAR(director.Time(), 1.0, 0.02);
    // Called halfway through, at about 1 s, to show that it rewinds and does not resume.
    director.Play();
    EXPECT_EQ(director.Time(), 0) << "Play starts over";
    Time::SetTimeScale(0);
    engine.StepFrames(30);
    EXPECT_EQ(director.Time(), 0) << "a paused game holds the timeline";
    Time::SetTimeScale(1);
    // Slightly more than the duration of 2 s, so the end is passed despite frame rounding.
    engine.StepSeconds(2.1);
    EXPECT_EQ(director.State(), PlayState::Paused);
    EXPECT_EQ(director.Time(), 0);
    // A count of one also shows that restarting halfway did not raise the stopped event.
    EXPECT_EQ(stops, 1);

    director.extrapolationMode = DirectorWrapMode::Loop;
    director.Play();
    engine.StepSeconds(2.5);
    EXPECT_EQ(director.State(), PlayState::Playing);
    // The time wraps at the duration: 2.5 s played less one round of 2 s leaves 0.5 s, give or
    // take about a frame.
    EXPECT_NEAR(director.Time(), 0.5, 0.02);
}

} // namespace
