// The window's person mode without the window: the game host fed by the device snapshot, as fps-window
// opens it (app/host for the assembly and the level rules, DeviceInput for the devices).
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "app/host/game_host.h"
#include "app/window/device_input.h"
#include "platform/engine/log/log.h"
#include "platform/engine/platform_services/screen.h"
#include "platform/engine/settings/settings.h"
#include "platform/engine/ui/event_system.h"
#include "tests/support/test_support.h"

namespace {

// Plays the window's role with no display: each test fills the device snapshot by hand or sets
// host options, then checks what the game host does with them. A WindowGame opens the host and
// wires the devices to it; where input matters, the test loads the menu scene, writes to
// Snapshot() and calls Frame(), since input takes effect only when the game steps. Results are
// read through the engine, EventSystem, TouchControls and Settings, which are reached statically,
// so Settings is used only while the host that set it up is alive.
host::HostOptions DemoOptions() {
    host::HostOptions o;
    o.contentDir = "app/window/demo";
    o.memoryStore = true;
    return o;
}

/// The window's person mode: the host with the devices as its input.
struct WindowGame {
    // Takes the options by value so the device pointer can be set on a copy. When opening fails,
    // game stays null and error holds the reason, so tests check game before anything else.
    explicit WindowGame(host::HostOptions options) : input("content/input/touch_controls.json") {
        options.device = &input.Device();
        game = host::GameHost::Open(options, input.Source(), error);
        if (!game) return;
        // The touch configuration comes from the opened host, so this cannot move above Open.
        input.Configure(game->Touch());
        // Fixes the screen the tests' pixel coordinates refer to.
        engine::Screen::SetSize(1280, 720);
    }
    void Frame() { game->Step(1.0 / 60); }

    // Declared before game so it is built first and destroyed last: the host is given pointers
    // into it.
    frontend::DeviceInput input;
    std::string error;
    std::unique_ptr<host::GameHost> game;
};

// The whole path a click takes in the window, without the window: snapshot, device, UiSystem, button.
TEST(WindowHost, APointerClickOnTheDemoButtonRaisesItsEvent) {
    WindowGame w(DemoOptions());
    ASSERT_TRUE(w.game) << w.error;
    ASSERT_TRUE(w.game->LoadSceneNow(host::kMenuScene));
    engine::Engine& engine = w.game->GetEngine();
    EXPECT_EQ(engine.FindByName("ClickedPanel"), nullptr); // inactive
    auto& s = w.input.Snapshot();
    // The point is 610 pixels below the top edge, so its height from the bottom is 720 - 610 =
    // 110.
    s.pointer = {560, 720 - 610}; // on PlayButton, y up
    // One frame with the button up puts the pointer in place, so the next frame sees a fresh press
    // there.
    w.Frame();
    s.pointerButtons[0] = true;
    w.Frame();
    s.pointerButtons[0] = false;
    w.Frame();
    engine::GameObject* clicked = engine.FindByName("ClickedPanel");
    ASSERT_NE(clicked, nullptr);
    EXPECT_TRUE(clicked->ActiveInHierarchy());
    engine::EventSystem* events = engine::EventSystem::Current();
    ASSERT_NE(events, nullptr);
    ASSERT_NE(events->CurrentSelectedGameObject(), nullptr);
    EXPECT_EQ(events->CurrentSelectedGameObject()->Name(), "PlayButton");
}

TEST(WindowHost, KeysReachTheTouchControlsByTheConfiguration) {
    WindowGame w(DemoOptions());
    ASSERT_TRUE(w.game) << w.error;
    ASSERT_TRUE(w.game->LoadSceneNow(host::kMenuScene));
    w.input.Snapshot().keys.set(static_cast<std::size_t>(engine::KeyCode::W));
    w.input.Snapshot().touchStick = {0, 1};
    w.Frame();
    // Checked after exactly one frame, because a button counts as down only in the frame its press
    // begins.
    EXPECT_TRUE(kits::touch::TouchControls::GetButtonDown("Forward"));
    EXPECT_FLOAT_EQ(kits::touch::TouchControls::GetAxisRaw("Joystick Move Y"), 1.0f);
}

// --level in the window follows the runner's rules: the range, the locks and the scene list.
TEST(WindowHost, OpeningALevelFollowsTheRunnersRules) {
    struct Case {
        const char* content;
        int level;
        const char* unlock; ///< a flag stored first, or nullptr
        bool opens;
        const char* said;
    } cases[] = {
        {FPS_CONTENT_DIR, 1, nullptr, true, ""},
        {FPS_CONTENT_DIR, 12, nullptr, false, "level 12 is not a level"},
        {FPS_CONTENT_DIR, 0, nullptr, false, "level 0 is not a level"},
        {FPS_CONTENT_DIR, 3, nullptr, false, "level 3 is locked"},
        {FPS_CONTENT_DIR, 3, "3Unlocked", true, ""},
        {FPS_CONTENT_DIR, 11, nullptr, false, "level 11 (the survival mode) is locked"},
        {FPS_CONTENT_DIR, 11, "4Unlocked", true, ""},
        {"app/window/demo", 1, nullptr, false, "needs the gameplay scene"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.content) + " level " + std::to_string(c.level));
        host::HostOptions o = DemoOptions();
        o.contentDir = c.content;
        WindowGame w(o);
        ASSERT_TRUE(w.game) << w.error;
        // Stored once the host is open, and before OpenLevel checks the locks.
        if (c.unlock) engine::Settings::SetString(c.unlock, "Done");
        // Starts after the host has opened, so only messages from OpenLevel and the frame after it
        // count.
        engine::LogCapture capture;
        EXPECT_EQ(w.game->OpenLevel(c.level), c.opens);
        if (c.opens) {
            EXPECT_EQ(w.game->SceneIndex(), host::kGameplayScene);
            // The stored index is zero-based: level 3 is kept as 2. The default of -1 matches no
            // level, so a missing key fails.
            EXPECT_EQ(engine::Settings::GetInt("LevelSelected", -1), c.level - 1);
            w.Frame();
            EXPECT_EQ(capture.Errors(), 0) << "opened directly, as through the menu (the ads manager is there)";
            EXPECT_FALSE(capture.Contains("AdsManager is empty"));
        } else {
            EXPECT_TRUE(capture.Contains(c.said)) << c.said;
            EXPECT_NE(w.game->SceneIndex(), host::kGameplayScene);
        }
    }
}

TEST(WindowHost, AProjectWithoutScenesDoesNotOpen) {
    testing_support::TempDir dir;
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // host reads it.
    std::ofstream(dir.File("project.json")) << R"({"scenes": []})";
    host::HostOptions o = DemoOptions();
    o.contentDir = dir.Path();
    engine::LogCapture capture;
    WindowGame w(o);
    EXPECT_FALSE(w.game);
    EXPECT_NE(w.error.find("lists no scenes"), std::string::npos) << w.error;
}

TEST(WindowHost, SettingsPersistInTheDataFolderAndFreshLeavesThemAlone) {
    testing_support::TempDir data;
    host::HostOptions o = DemoOptions();
    o.memoryStore = false;
    o.dataDir = data.Path().string();
    {
        // The inner scope closes this host before another opens on the same folder.
        WindowGame first(o);
        ASSERT_TRUE(first.game) << first.error;
        engine::Settings::SetInt("Coins", 5);
    }
    {
        // A copy, so that o still has fresh unset for the last host.
        host::HostOptions f = o;
        f.fresh = true;
        WindowGame fresh(f);
        ASSERT_TRUE(fresh.game) << fresh.error;
        EXPECT_FALSE(engine::Settings::HasKey("Coins")); // a first run
        // If this write reached the data folder, the last host would read 99 instead of 5.
        engine::Settings::SetInt("Coins", 99);
    }
    o.seed = 42;
    WindowGame again(o);
    ASSERT_TRUE(again.game) << again.error;
    EXPECT_EQ(engine::Settings::GetInt("Coins", 0), 5); // the player's folder was never touched
    engine::RandomSource expected(42);
    // Equal first draws show that the seed reached the engine and that opening the host used up no
    // numbers from this generator.
    EXPECT_EQ(again.game->GetEngine().GetRandom().NextU32(), expected.NextU32());
}

} // namespace
