/*
 * Runs a whole frontend::Session without a window and checks what the engine makes of it. A test
 * fills SessionOptions, calls Start, writes input into the session's snapshot and steps a frame,
 * then reads the outcome from the engine or from static services such as Settings and EventSystem.
 * Input written to the snapshot has no effect until the next Step, so each change needs its own
 * frame.
 */
#include "app/window/session.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/engine/log/log.h"
#include "platform/engine/platform_services/screen.h"
#include "platform/engine/settings/settings.h"
#include "platform/engine/ui/event_system.h"
#include "tests/support/test_support.h"

namespace {

using engine::Vector2;

// The paths are relative, so the tests need the directory that holds app and content as their
// working directory.
frontend::SessionOptions DemoOptions() {
    frontend::SessionOptions o;
    o.contentDir = "app/window/demo";
    o.touchConfig = "content/input/touch_controls.json";
    o.memorySettings = true;
    return o;
}

class SessionTest : public ::testing::Test {
protected:
    // Screen is static state: the size must be set before a test calls Start, and the destructor
    // resets it so that the next test does not inherit it.
    SessionTest() { engine::Screen::SetSize(1280, 720); }
    ~SessionTest() override { engine::Screen::Reset(); }
    void Frame() { session.Step(1.0 / 60); }
    frontend::Session session;
};

// The whole path a click takes in the window, without the window: snapshot, device, UiSystem, button.
TEST_F(SessionTest, APointerClickOnTheDemoButtonRaisesItsEvent) {
    ASSERT_TRUE(session.Start(DemoOptions()));
    EXPECT_EQ(session.SceneIndex(), 0);
    EXPECT_EQ(session.GetEngine().FindByName("ClickedPanel"), nullptr); // inactive
    auto& s = session.Snapshot();
    s.pointer = {560, 720 - 610}; // on PlayButton, y up
    // The pointer moves first, then presses, then releases, with one Step for each; setting and
    // clearing the button between two steps would leave no press to see.
    Frame();
    s.pointerButtons[0] = true;
    Frame();
    s.pointerButtons[0] = false;
    Frame();
    engine::GameObject* clicked = session.GetEngine().FindByName("ClickedPanel");
    ASSERT_NE(clicked, nullptr);
    EXPECT_TRUE(clicked->ActiveInHierarchy());
    engine::EventSystem* events = engine::EventSystem::Current();
    ASSERT_NE(events, nullptr);
    ASSERT_NE(events->CurrentSelectedGameObject(), nullptr);
    EXPECT_EQ(events->CurrentSelectedGameObject()->Name(), "PlayButton");
}

TEST_F(SessionTest, KeysReachTheTouchControlsByTheConfiguration) {
    ASSERT_TRUE(session.Start(DemoOptions()));
    session.Snapshot().keys.set(static_cast<std::size_t>(engine::KeyCode::W));
    session.Snapshot().touchStick = {0, 1};
    Frame();
    EXPECT_TRUE(kits::touch::TouchControls::GetButtonDown("Forward"));
    EXPECT_FLOAT_EQ(kits::touch::TouchControls::GetAxisRaw("Joystick Move Y"), 1.0f);
}

TEST_F(SessionTest, AProjectWithoutScenesPlaysTheFallback) {
    testing_support::TempDir dir;
    std::ofstream(dir.File("project.json")) << R"({"scenes": []})";
    frontend::SessionOptions o = DemoOptions();
    o.contentDir = dir.Path();
    o.fallbackContentDir = "app/window/demo";
    engine::LogCapture capture;
    ASSERT_TRUE(session.Start(o));
    EXPECT_TRUE(capture.Contains("lists no scenes yet"));
    EXPECT_NE(session.GetEngine().FindByName("PlayButton"), nullptr);
}

TEST_F(SessionTest, StartFailsClearly) {
    testing_support::TempDir dir;
    std::ofstream(dir.File("project.json")) << R"({"scenes": []})";
    struct Case {
        std::filesystem::path content;
        int level;
        const char* error;
    };
    const Case cases[] = {
        {dir.Path(), 0, "lists no scenes"},
        {"app/window/demo", 2, "--level needs the gameplay scene"},
    };
    for (const Case& c : cases) {
        frontend::Session s;
        // No fallback folder is set here, so the empty project that plays the demo in the test
        // above must fail.
        frontend::SessionOptions o = DemoOptions();
        o.contentDir = c.content;
        o.level = c.level;
        engine::LogCapture capture;
        EXPECT_FALSE(s.Start(o)) << c.error;
        EXPECT_TRUE(capture.Contains(c.error)) << c.error;
    }
}

TEST_F(SessionTest, SettingsPersistInTheDataFolderAndFreshLeavesThemAlone) {
    testing_support::TempDir data;
    frontend::SessionOptions o = DemoOptions();
    o.memorySettings = false;
    o.dataDir = data.Path().string();
    {
        frontend::Session first;
        ASSERT_TRUE(first.Start(o));
        engine::Settings::SetInt("Coins", 5);
    }
    std::filesystem::path freshFolder;
    {
        frontend::Session fresh;
        frontend::SessionOptions f = o;
        f.fresh = true;
        ASSERT_TRUE(fresh.Start(f));
        EXPECT_FALSE(engine::Settings::HasKey("Coins")); // a first run
        // If the fresh session shared the player's folder, this 99 would replace the 5 that the
        // last session reads.
        engine::Settings::SetInt("Coins", 99);
    }
    o.seed = 42;
    ASSERT_TRUE(session.Start(o));
    EXPECT_EQ(engine::Settings::GetInt("Coins", 0), 5); // the player's folder was never touched
    // Equal first draws show that the seed reached the engine and that Start has used up no number
    // from this source.
    engine::RandomSource expected(42);
    EXPECT_EQ(session.GetEngine().GetRandom().NextU32(), expected.NextU32());
}

} // namespace
