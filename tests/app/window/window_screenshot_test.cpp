// Runs fps-window under Xvfb and checks its pictures: not blank, the interface's known colours where the
// scene puts them, and the screens the autopilot and a script reach. The pictures stay in
// <build>/artifacts/window/ for CI and reviews.

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>

#include "app/runner/autopilot.h"
#include "app/runner/game_session.h"
#include "app/window/combat_feedback.h"
#include "app/window/interface_walk.h"
#include "app/window/models.h"
#include "game/flow/keys.h"
#include "platform/engine/settings/settings.h"
#include "app/host/game_host.h"
#include "app/window/device_input.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/settings/data_folder.h"
#include "platform/engine/settings/sqlite_settings_store.h"
#include "platform/kits/fps/npc.h"
#include "platform/kits/fps/weapons.h"
#include "platform/engine/platform_services/screen.h"
#include "platform/engine/ui/rect_transform.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;

struct Rgb {
    int r = 0, g = 0, b = 0;
};

class Picture {
public:
    explicit Picture(const std::string& path) {
        pixels_.reset(stbi_load(path.c_str(), &width_, &height_, &channels_, 3));
    }
    bool Loaded() const { return pixels_ != nullptr; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    /// x and y from the top left.
    Rgb At(int x, int y) const {
        const unsigned char* p = pixels_.get() + (static_cast<std::size_t>(y) * width_ + x) * 3;
        return {p[0], p[1], p[2]};
    }
    /// Distinct colours on a coarse grid: a blank or single-colour frame has one or two.
    std::size_t Colours() const {
        std::set<int> seen;
        for (int y = 0; y < height_; y += 8)
            for (int x = 0; x < width_; x += 8) {
                const Rgb c = At(x, y);
                seen.insert(c.r << 16 | c.g << 8 | c.b);
            }
        return seen.size();
    }

private:
    struct Free {
        void operator()(unsigned char* p) const { stbi_image_free(p); }
    };
    std::unique_ptr<unsigned char, Free> pixels_;
    int width_ = 0, height_ = 0, channels_ = 0;
};

Rgb Hex(const char* hex) {
    const long v = std::strtol(hex + 1, nullptr, 16);
    return {static_cast<int>(v >> 16 & 0xff), static_cast<int>(v >> 8 & 0xff), static_cast<int>(v & 0xff)};
}

::testing::AssertionResult Near(const Picture& p, int x, int y, const char* hex) {
    const Rgb want = Hex(hex), got = p.At(x, y);
    if (std::abs(want.r - got.r) <= 6 && std::abs(want.g - got.g) <= 6 && std::abs(want.b - got.b) <= 6)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "at (" << x << ", " << y << ") expected " << hex << ", found rgb("
                                         << got.r << ", " << got.g << ", " << got.b << ")";
}

// One X server for the suite instead of xvfb-run per picture: stopped when the suite ends, and by the kernel
// when this process dies first (killed, crashed, timed out), so no run leaves a server behind.
class XServer {
public:
    XServer() {
        int fds[2];
        if (::pipe(fds) != 0) return;
        const pid_t parent = ::getpid();
        pid_ = ::fork();
        if (pid_ == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (::getppid() != parent) ::_exit(1);
            ::close(fds[0]);
            // The server's own messages beside the pictures, for when a window finds no display.
            const std::string log = std::string(FPS_WINDOW_ARTIFACTS) + "/xvfb-" + std::to_string(::getpid()) + ".log";
            if (int err = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644); err >= 0) ::dup2(err, 2);
            const std::string fd = std::to_string(fds[1]);
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x720x24", "-nolisten", "tcp",
                     static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        numbers_ = fds[0];
        // Xvfb writes its display number once it takes connections. Servers starting side by side (ctest -j)
        // can write one number, lose that display to a neighbour and write the next: the last number in a
        // quiet moment is the one held, and the pipe stays open so that second write never fails.
        std::string text;
        for (int waitMs = 20'000; pid_ > 0;) {
            pollfd ready{numbers_, POLLIN, 0};
            const int got = ::poll(&ready, 1, waitMs);
            if (got < 0 && errno == EINTR) continue;
            char buffer[64];
            const ssize_t n = got == 1 ? ::read(numbers_, buffer, sizeof buffer) : 0;
            if (n <= 0) break;
            text.append(buffer, static_cast<std::size_t>(n));
            waitMs = 500;
        }
        std::istringstream numbers(text);
        std::string number, last;
        while (numbers >> number)
            last = number;
        if (!last.empty() && ::waitpid(pid_, nullptr, WNOHANG) == 0) display_ = ":" + last;
    }
    ~XServer() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
        if (numbers_ >= 0) ::close(numbers_);
    }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;
    /// ":N", or empty when the server did not start.
    const std::string& Display() const { return display_; }

private:
    pid_t pid_ = -1;
    int numbers_ = -1; // the pipe the server writes its display numbers into
    std::string display_;
};

class WindowScreenshotTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The pictures' content paths are the repository's, wherever the suite is started from.
        fs::current_path(FPS_SOURCE_DIR);
        fs::create_directories(FPS_WINDOW_ARTIFACTS);
        if (std::system("command -v Xvfb >/dev/null 2>&1") == 0) server_ = std::make_unique<XServer>();
    }
    static void TearDownTestSuite() { server_.reset(); }
    void SetUp() override {
        if (!server_) GTEST_SKIP() << "Xvfb is not installed: no display to run the window on";
        ASSERT_FALSE(server_->Display().empty()) << "Xvfb did not start";
        fs::create_directories(FPS_WINDOW_ARTIFACTS);
    }
    // Runs the window on the suite's display at the fixed frame time, its output into `log`; `env` goes
    // before the command. Mesa's drivers leak by design; the window's own leaks are the unit tests'
    // business. A window that hangs is stopped, so the suite ends and with it the server.
    int RunWindow(const std::string& log, const std::string& args, const std::string& env = "") {
        const std::string command = "DISPLAY=" + server_->Display() + " " + env +
                                    " ASAN_OPTIONS=detect_leaks=0 timeout -k 5 240 '" +
                                    std::string(FPS_WINDOW_BINARY) + "' --frame-time 0.0166667 " + args + " >'" +
                                    log + "' 2>&1";
        return std::system(command.c_str());
    }
    // Runs the window on a first run to write one picture; the arguments come after the common ones.
    int Shoot(const std::string& name, const std::string& args) {
        const std::string path = Artifact(name);
        fs::remove(path);
        return RunWindow(path + ".log", "--size 1280x720 --data-dir '" + data_.Path().string() +
                                            "' --fresh --screenshot '" + path + "' " + args);
    }
    static std::string Artifact(const std::string& name) {
        return std::string(FPS_WINDOW_ARTIFACTS) + "/" + name;
    }
    // A script for the runner's scripted player, written beside the data folder.
    std::string Script(const std::string& name, const std::string& steps) {
        const fs::path path = data_.Path() / name;
        std::ofstream(path) << R"({"steps": [)" << steps << "]}";
        return path.string();
    }

    testing_support::TempDir data_;
    static std::unique_ptr<XServer> server_;
};

std::unique_ptr<XServer> WindowScreenshotTest::server_;

// Numbers the window cannot run, and a touch-controls file it cannot read, are refused before any window
// opens (no display needed): exit 2 and a message naming the option or the file.
TEST(WindowArguments, NumbersOutOfBoundsOrNotFiniteExitTwo) {
    struct Case {
        const char* args;
        const char* said;
    } cases[] = {
        {"--frames -5", "--frames takes 1"},
        {"--frames 0", "--frames takes 1"},
        {"--frames 99999999999", "--frames"},
        {"--frame-time nan", "--frame-time takes"},
        {"--frame-time inf", "--frame-time"},
        {"--frame-time -0.5", "--frame-time takes"},
        {"--frame-time 5", "--frame-time takes"},
        {"--size 0x720", "--size takes"},
        {"--size 1280x720junk", "--size takes"},
        {"--size 99999x100", "--size takes"},
        {"--seed -1", "--seed: must be a decimal whole number from 0 to 18446744073709551615"},
        {"--seed ''", "--seed: must be a decimal whole number"},
        {"--touch-config /dev/zero", "/dev/zero: is a device: a touch-controls configuration must be a regular file"},
        {"--touch-config /nonexistent.json", "/nonexistent.json: no such file"},
        {"--level 12", "--level"},
        {"--level 012", "--level: must be a whole number from 1 to 11, got \"012\""}, // not octal 10
        {"--level 0", "--level"},
        {"--thumbnail 240x135", "--thumbnail takes"}, // no --screenshot to shrink
        {"--screenshot x.png --thumbnail 2000x100", "--thumbnail takes"}, // larger than the window
    };
    testing_support::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const fs::path out = dir.Path() / "out.txt";
        const std::string command = "ASAN_OPTIONS=detect_leaks=0 '" + std::string(FPS_WINDOW_BINARY) + "' " +
                                    c.args + " >'" + out.string() + "' 2>&1";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 2);
        std::ifstream in(out);
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        EXPECT_NE(text.find(c.said), std::string::npos) << text;
    }
}

constexpr const char* kDemo = "--content app/window/demo --touch-config content/input/touch_controls.json ";

TEST_F(WindowScreenshotTest, DemoSceneShowsItsWorldAndInterfaceWhereTheSceneSaysSo) {
    ASSERT_EQ(Shoot("demo.png", std::string(kDemo) + "--frames 30 --touch-controls off"), 0)
        << "see " << Artifact("demo.png.log");
    const Picture p(Artifact("demo.png"));
    ASSERT_TRUE(p.Loaded());
    ASSERT_EQ(p.Width(), 1280);
    ASSERT_EQ(p.Height(), 720);
    EXPECT_GT(p.Colours(), 40u) << "a blank or flat frame";
    EXPECT_TRUE(Near(p, 150, 110, "#1565c0"));   // Panel, coloured through its sprite's texture
    EXPECT_TRUE(Near(p, 60, 172, "#c62828"));    // HealthBar, the filled half
    EXPECT_FALSE(Near(p, 220, 172, "#c62828"));  // ... and not the other half
    EXPECT_TRUE(Near(p, 520, 610, "#e65100"));   // PlayButton
    EXPECT_FALSE(Near(p, 1100, 300, "#6a1b9a")); // ClickedPanel starts hidden
    // Spark, a particle drawn as a soft round puff: magenta at its heart, not in its square's corner.
    const auto magenta = [&](int x, int y) {
        const Rgb c = p.At(x, y);
        return c.r > 180 && c.b > 180 && c.g < 80;
    };
    EXPECT_TRUE(magenta(640, 214));
    EXPECT_FALSE(magenta(618, 192));
    // The world under the interface: the sky above the horizon, the ground below, lit meshes between.
    EXPECT_FALSE(Near(p, 640, 200, "#000000"));
    EXPECT_FALSE(Near(p, 640, 550, "#000000"));
}

TEST_F(WindowScreenshotTest, AClickShowsThePanelAndTheOnScreenControlsAreDrawn) {
    ASSERT_EQ(
        Shoot("demo_clicked.png", std::string(kDemo) + "--frames 30 --touch-controls on --click 560,610,10"),
        0)
        << "see " << Artifact("demo_clicked.png.log");
    const Picture p(Artifact("demo_clicked.png"));
    ASSERT_TRUE(p.Loaded());
    EXPECT_TRUE(Near(p, 1100, 300, "#6a1b9a")); // ClickedPanel, shown by the button's click event
    EXPECT_TRUE(Near(p, 520, 610, "#e65100"));  // released: the button is drawn unpressed again
    // The move stick's knob at the bottom left is light over the dark ground.
    const Rgb knob = p.At(137, 583);
    EXPECT_GT(knob.r + knob.g + knob.b, 3 * 140) << "no on-screen stick drawn";
}

bool ProjectListsScenes() {
    std::ifstream in("content/project.json");
    std::stringstream text;
    text << in.rdbuf();
    const auto project = nlohmann::json::parse(text.str(), nullptr, false, true);
    return !project.is_discarded() && project.contains("scenes") && !project["scenes"].empty();
}

// The menu run the window makes, replayed headless with the same frames, frame time and clicks: it finds
// where to click (Play, then Chapter 1) and what the level panel should show, as the engine lays it out.
struct MenuPlan {
    std::string clicks;
    int frames = 100;
    /// Level 1's picture in its info panel, top-down pixels (empty when the panel did not open).
    engine::Rect picture{0, 0, 0, 0};
    struct Sample {
        std::string name;
        int x = 0, y = 0;
        Rgb colour;
    };
    std::vector<Sample> samples;
};

MenuPlan PlanMenu() {
    MenuPlan plan;
    frontend::DeviceInput input("content/input/touch_controls.json");
    host::HostOptions options;
    options.memoryStore = true;
    options.device = &input.Device();
    std::string error;
    std::unique_ptr<host::GameHost> session = host::GameHost::Open(options, input.Source(), error);
    if (!session) return plan;
    input.Configure(session->Touch());
    engine::Screen::SetSize(1280, 720);
    if (!session->LoadSceneNow(host::kMenuScene)) return plan;
    engine::Engine& engine = session->GetEngine();
    const std::pair<int, const char*> steps[] = {{10, "MainPanel/Play"}, {30, "ModePanel/1"}, {70, "LevelPanel/1"}};
    std::vector<std::pair<int, engine::Vector2>> clicks; // frame, top-down point
    auto& s = input.Snapshot();
    for (int frame = 1; frame <= plan.frames; ++frame) {
        for (const auto& [at, path] : steps)
            if (frame == at) {
                engine::GameObject* canvas = engine.FindByName("Canvas");
                engine::Transform* t = canvas ? canvas->transform.Find(path) : nullptr;
                auto* rt = t ? t->gameObject.TryGetComponent<engine::RectTransform>() : nullptr;
                if (!rt || !t->gameObject.ActiveInHierarchy()) return {};
                const engine::Vector2 c = rt->ScreenRect().Center();
                clicks.emplace_back(at, engine::Vector2(c.x, 720 - c.y));
                plan.clicks += " --click " + std::to_string(static_cast<int>(c.x)) + "," +
                               std::to_string(static_cast<int>(720 - c.y)) + "," + std::to_string(at);
            }
        // The window's scripted click: held two frames, released in the third, at the point.
        for (const auto& [at, point] : clicks)
            if (frame >= at && frame < at + 3) {
                s.pointer = {std::floor(point.x), 720 - std::floor(point.y)};
                s.pointerButtons[0] = frame < at + 2;
            }
        session->Step(0.0166667);
    }
    std::vector<frontend::UiItem> items;
    frontend::WalkInterface(720, items);
    engine::GameObject* canvas = engine.FindByName("Canvas");
    if (engine::Transform* t = canvas ? canvas->transform.Find("LevelPanel/InfoPanel/Picture") : nullptr;
        t && t->gameObject.ActiveInHierarchy()) {
        const engine::Rect r = t->gameObject.GetComponent<engine::RectTransform>()->ScreenRect();
        plan.picture = {r.x, 720 - r.y - r.height, r.width, r.height};
    }
    for (int level = 1; level <= 10; ++level) {
        engine::Transform* t =
            canvas ? canvas->transform.Find("LevelPanel/" + std::to_string(level)) : nullptr;
        auto* rt = t ? t->gameObject.TryGetComponent<engine::RectTransform>() : nullptr;
        if (!rt || !t->gameObject.ActiveInHierarchy()) continue;
        const engine::Rect r = rt->ScreenRect();
        // Inside the button's lower left corner, clear of its number, marker and bars.
        MenuPlan::Sample sample{
            std::to_string(level), static_cast<int>(r.x) + 6, static_cast<int>(720 - r.y) - 6, {}};
        // Blend the images under the point in drawing order; it needs an opaque one at the bottom (the
        // menu's background), since the world under it is not predicted here.
        bool opaque = false;
        float r3[3] = {0, 0, 0};
        const engine::Vector2 at{static_cast<float>(sample.x) + 0.5f, static_cast<float>(sample.y) + 0.5f};
        for (const auto& item : items) {
            if (item.kind != frontend::UiItemKind::Image || !item.rect.Contains(at) || item.rotation != 0)
                continue;
            if (at.x >= item.rect.x + item.rect.width * item.fill) continue;
            const float a = item.color.a;
            opaque = opaque || a >= 1;
            const float c[3] = {item.color.r, item.color.g, item.color.b};
            for (int i = 0; i < 3; ++i)
                r3[i] = c[i] * a + r3[i] * (1 - a);
        }
        if (!opaque) continue;
        sample.colour = {static_cast<int>(std::lround(r3[0] * 255)),
                         static_cast<int>(std::lround(r3[1] * 255)),
                         static_cast<int>(std::lround(r3[2] * 255))};
        plan.samples.push_back(sample);
    }
    engine::Screen::Reset();
    return plan;
}

::testing::AssertionResult Near(const Picture& p, int x, int y, Rgb want) {
    const Rgb got = p.At(x, y);
    if (std::abs(want.r - got.r) <= 6 && std::abs(want.g - got.g) <= 6 && std::abs(want.b - got.b) <= 6)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "at (" << x << ", " << y << ") expected rgb(" << want.r << ", " << want.g << ", " << want.b
           << "), found rgb(" << got.r << ", " << got.g << ", " << got.b << ")";
}

TEST_F(WindowScreenshotTest, MenuShowsItsLevelButtonsWhereTheSceneSaysSo) {
    if (!ProjectListsScenes()) GTEST_SKIP() << "content/project.json lists no scenes yet";

    ASSERT_EQ(Shoot("menu.png", "--frames 5"), 0) << "see " << Artifact("menu.png.log");
    const Picture menu(Artifact("menu.png"));
    ASSERT_TRUE(menu.Loaded());
    EXPECT_GT(menu.Colours(), 8u) << "a blank or flat menu";

    const MenuPlan plan = PlanMenu();
    ASSERT_EQ(plan.samples.size(), 10u) << "the level panel did not open headless";
    ASSERT_EQ(Shoot("menu_levels.png", "--frames " + std::to_string(plan.frames) + plan.clicks), 0)
        << "see " << Artifact("menu_levels.png.log");
    const Picture levels(Artifact("menu_levels.png"));
    ASSERT_TRUE(levels.Loaded());
    for (const auto& sample : plan.samples)
        EXPECT_TRUE(Near(levels, sample.x, sample.y, sample.colour)) << "level button " << sample.name;

    // Level 1's button opened its info panel with level 1's own picture, not the texture's flat stand-in.
    ASSERT_GT(plan.picture.width, 100) << "the info panel did not open headless";
    const Picture want(std::string(FPS_SOURCE_DIR) + "/content/images/levels/level01.png");
    ASSERT_TRUE(want.Loaded());
    int points = 0, matching = 0;
    for (float fy = 0.1f; fy < 0.95f; fy += 0.1f)
        for (float fx = 0.1f; fx < 0.95f; fx += 0.1f) {
            const Rgb a = want.At(static_cast<int>(fx * want.Width()), static_cast<int>(fy * want.Height()));
            const Rgb b = levels.At(static_cast<int>(plan.picture.x + fx * plan.picture.width),
                                    static_cast<int>(plan.picture.y + fy * plan.picture.height));
            ++points;
            if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) < 60) ++matching;
        }
    EXPECT_GT(matching, points * 8 / 10) << matching << " of " << points << " points match level 1's picture";
}

/// Grid points (as Colours) where two pictures of one size differ clearly.
std::size_t DifferingPoints(const Picture& a, const Picture& b) {
    std::size_t n = 0;
    for (int y = 0; y < a.Height(); y += 8)
        for (int x = 0; x < a.Width(); x += 8) {
            const Rgb p = a.At(x, y), q = b.At(x, y);
            if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 24) ++n;
        }
    return n;
}

int Brightness(const Rgb& c) {
    return c.r + c.g + c.b;
}

// The HUD's fixed colours (content/assets/interface.json): the crosshair's gold at the centre and the health
// bar's red at its left end, which stays filled unless the player dies.
constexpr int kCrosshairX = 640, kCrosshairY = 360;
constexpr int kHealthX = 40, kHealthY = 40;

TEST_F(WindowScreenshotTest, AutopilotOpensLevelOneThroughTheMenuAndPlaysIt) {
    if (!ProjectListsScenes()) GTEST_SKIP() << "content/project.json lists no scenes yet";
    // The autopilot starts where the runner's does: in the menu.
    ASSERT_EQ(Shoot("autopilot_menu.png", "--autopilot --level 1 --frames 5"), 0)
        << "see " << Artifact("autopilot_menu.png.log");
    // Five seconds of game time: the clicks through the menu, then fighting in level 1.
    ASSERT_EQ(Shoot("level1.png", "--autopilot --level 1 --frames 300"), 0)
        << "see " << Artifact("level1.png.log");
    const Picture menu(Artifact("autopilot_menu.png")), level(Artifact("level1.png"));
    ASSERT_TRUE(menu.Loaded());
    ASSERT_TRUE(level.Loaded());
    ASSERT_EQ(level.Width(), menu.Width());
    ASSERT_EQ(level.Height(), menu.Height());
    EXPECT_GT(menu.Colours(), 8u) << "a blank or flat menu";
    EXPECT_GT(level.Colours(), 4u) << "a blank or flat level";
    EXPECT_GT(DifferingPoints(menu, level), 1000u) << "the level looks like the menu";
    EXPECT_TRUE(Near(level, kCrosshairX, kCrosshairY, "#ffc83d"));
    EXPECT_TRUE(Near(level, kHealthX, kHealthY, "#c83232"));
    EXPECT_FALSE(Near(menu, kCrosshairX, kCrosshairY, "#ffc83d"));
}

// The level panel's pictures (`./fps pictures`): the world alone, averaged down to the size asked for.
TEST_F(WindowScreenshotTest, AThumbnailIsTheWorldAloneAtItsOwnSize) {
    if (!ProjectListsScenes()) GTEST_SKIP() << "content/project.json lists no scenes yet";
    ASSERT_EQ(Shoot("thumbnail.png", "--level 1 --frames 60 --thumbnail 240x135"), 0)
        << "see " << Artifact("thumbnail.png.log");
    const Picture p(Artifact("thumbnail.png"));
    ASSERT_TRUE(p.Loaded());
    EXPECT_EQ(p.Width(), 240);
    EXPECT_EQ(p.Height(), 135);
    EXPECT_GT(p.Colours(), 4u) << "a blank or flat picture";
    // Where the full-size frame has the health bar and the crosshair, the picture has the world.
    EXPECT_FALSE(Near(p, kHealthX * 240 / 1280, kHealthY * 135 / 720, "#c83232")) << "the HUD is in the picture";
    EXPECT_FALSE(Near(p, kCrosshairX * 240 / 1280, kCrosshairY * 135 / 720, "#ffc83d")) << "the HUD is in the picture";
}

TEST_F(WindowScreenshotTest, PauseButtonShowsThePausePanelAndResumeHidesIt) {
    if (!ProjectListsScenes()) GTEST_SKIP() << "content/project.json lists no scenes yet";
    const std::string toLevel = R"({"click": "Canvas/MainPanel/Play"}, {"click": "Canvas/ModePanel/1"},
        {"click": "Canvas/LevelPanel/1"}, {"click": "Canvas/LevelPanel/InfoPanel/Play"},
        {"click": "Canvas/HUD/Pause", "timeout": 20}, {"until": "Canvas/PausePanel"}, )";
    // The last step outlasts the run: the picture is taken while the script waits.
    const std::string pause = Script("pause.json", toLevel + R"({"frames": 100000})");
    const std::string resume =
        Script("resume.json", toLevel + R"({"frames": 20}, {"click": "Canvas/PausePanel/Resume"},
        {"frames": 100000})");
    ASSERT_EQ(Shoot("pause.png", "--script '" + pause + "' --frames 400"), 0)
        << "see " << Artifact("pause.png.log");
    ASSERT_EQ(Shoot("resumed.png", "--script '" + resume + "' --frames 400"), 0)
        << "see " << Artifact("resumed.png.log");
    const Picture paused(Artifact("pause.png")), resumed(Artifact("resumed.png"));
    ASSERT_TRUE(paused.Loaded());
    ASSERT_TRUE(resumed.Loaded());

    // The panel's dark, opaque frame covers the whole screen and hides the HUD under it; its Resume button
    // stands out from it.
    EXPECT_GT(DifferingPoints(paused, resumed), 5000u) << "the pause panel did not cover the screen";
    EXPECT_LT(Brightness(paused.At(100, 400)) + 90, Brightness(resumed.At(100, 400)));
    EXPECT_GT(std::abs(Brightness(paused.At(500, 270)) - Brightness(paused.At(100, 400))), 40) << "no Resume button";
    EXPECT_FALSE(Near(paused, kCrosshairX, kCrosshairY, "#ffc83d"));
    // Resumed: the HUD again, undimmed.
    EXPECT_TRUE(Near(resumed, kCrosshairX, kCrosshairY, "#ffc83d"));
    EXPECT_TRUE(Near(resumed, kHealthX, kHealthY, "#c83232"));
}

// The autopilot's run in level 1, replayed headless frame by frame as the window plays it (same seed, frame
// time and frames): the first frame whose crosshair ray meets a living enemy, and the first frame the
// player's kill marker shows. 0 where it never happens.
struct FightPlan {
    int enemyInSight = 0, enemyFaction = 2;
    int killShown = 0;
};

FightPlan PlanFight(int lastFrame) {
    FightPlan plan;
    runner::GameSession game;
    runner::SessionOptions so;
    so.memoryStore = true;
    if (game.Open(so) || !game.LoadSceneNow(0)) return plan;
    runner::PilotOptions po;
    po.level = 1;
    runner::Autopilot pilot(game, po);
    frontend::CombatFeedback feedback;
    int armed = 0;
    for (int frame = 1; frame <= lastFrame && (!plan.enemyInSight || !plan.killShown); ++frame) {
        pilot.Act();
        game.Step();
        if (game.SceneIndex() <= 0) continue;
        feedback.Update(game.GetEngine().GetClock().time);
        if (!plan.killShown && feedback.State().sinceKill < 0.15) plan.killShown = frame;
        const engine::Camera* camera = engine::Camera::Main();
        if (plan.enemyInSight || !camera) continue;
        // With the gun up for a moment, as when the player fires at it.
        auto* weapons = game.GetEngine().FindObjectOfType<kits::fps::PlayerWeapons>();
        armed = weapons && weapons->CurrentWeapon() && !weapons->switching ? armed + 1 : 0;
        if (armed < 30) continue;
        // The first hit past the player's own body.
        const std::vector<engine::RaycastHit> hits =
            engine::Physics::RaycastAll(camera->transform.Position(), camera->transform.Forward(), 35);
        const engine::RaycastHit* hit = nullptr;
        for (const engine::RaycastHit& h : hits)
            if (h.transform && !h.transform->gameObject.GetComponentInParent<kits::fps::FPSPlayer>().Get()) {
                hit = &h;
                break;
            }
        if (!hit) continue;
        for (engine::Transform* t = hit->transform; t; t = t->Parent())
            if (auto* ai = t->gameObject.TryGetComponent<kits::fps::AI>()) {
                auto* damage = t->gameObject.TryGetComponent<kits::fps::CharacterDamage>();
                if (ai->factionNum != 1 && damage && !damage->dead) {
                    plan.enemyInSight = frame;
                    plan.enemyFaction = ai->factionNum;
                }
                break;
            }
    }
    return plan;
}

// Pixels in the box around (cx, cy) whose hue matches the colour: lit or shaded, the same proportions.
int HuePixels(const Picture& p, int cx, int cy, int half, engine::Color colour) {
    const float sum = colour.r + colour.g + colour.b;
    const float wantR = colour.r / sum, wantG = colour.g / sum;
    int n = 0;
    for (int y = std::max(0, cy - half); y < std::min(p.Height(), cy + half); ++y)
        for (int x = std::max(0, cx - half); x < std::min(p.Width(), cx + half); ++x) {
            const Rgb c = p.At(x, y);
            const float total = static_cast<float>(c.r + c.g + c.b);
            if (total < 60) continue; // too dark to tell
            if (std::fabs(c.r / total - wantR) < 0.03f && std::fabs(c.g / total - wantG) < 0.03f) ++n;
        }
    return n;
}

TEST_F(WindowScreenshotTest, TheAutopilotSeesASoldierAtTheCrosshairHoldsItsGunAndSeesItsKill) {
    if (!ProjectListsScenes()) GTEST_SKIP() << "content/project.json lists no scenes yet";
    const FightPlan plan = PlanFight(1800);
    ASSERT_GT(plan.enemyInSight, 0) << "the autopilot never had an enemy in its sights";
    ASSERT_GT(plan.killShown, 0) << "the autopilot killed nobody";

    ASSERT_EQ(Shoot("enemy_in_sight.png", "--autopilot --level 1 --frames " + std::to_string(plan.enemyInSight)), 0)
        << "see " << Artifact("enemy_in_sight.png.log");
    const Picture sight(Artifact("enemy_in_sight.png"));
    ASSERT_TRUE(sight.Loaded());
    EXPECT_GE(HuePixels(sight, kCrosshairX, kCrosshairY, 24, frontend::FactionUniform(plan.enemyFaction)), 12)
        << "no soldier's uniform at the crosshair in frame " << plan.enemyInSight;

    // The gun in hand: the same frame without it differs in the lower right only.
    ASSERT_EQ(Shoot("enemy_in_sight_no_gun.png",
                    "--autopilot --level 1 --no-gun-in-hand --frames " + std::to_string(plan.enemyInSight)),
              0)
        << "see " << Artifact("enemy_in_sight_no_gun.png.log");
    const Picture bare(Artifact("enemy_in_sight_no_gun.png"));
    ASSERT_TRUE(bare.Loaded());
    auto changed = [&](int x0, int y0, int x1, int y1) {
        int n = 0, all = 0;
        for (int y = y0; y < y1; y += 4)
            for (int x = x0; x < x1; x += 4, ++all) {
                const Rgb p = sight.At(x, y), q = bare.At(x, y);
                if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 24) ++n;
            }
        return static_cast<double>(n) / all;
    };
    EXPECT_GT(changed(760, 480, 1180, 720), 0.3) << "no gun in the lower right";
    EXPECT_LT(changed(0, 0, 640, 360), 0.01) << "the gun should not reach the upper left";
    EXPECT_LT(changed(0, 540, 320, 720), 0.01) << "the gun should not reach the lower left";

    // The kill marker: a red ring about the crosshair.
    ASSERT_EQ(Shoot("kill.png", "--autopilot --level 1 --frames " + std::to_string(plan.killShown)), 0)
        << "see " << Artifact("kill.png.log");
    const Picture kill(Artifact("kill.png"));
    ASSERT_TRUE(kill.Loaded());
    const int ring = static_cast<int>(720 * 0.055f);
    int red = 0;
    for (int a = 0; a < 360; a += 10) {
        const int x = kCrosshairX + static_cast<int>(std::lround(ring * std::cos(a * 0.0174533)));
        const int y = kCrosshairY + static_cast<int>(std::lround(ring * std::sin(a * 0.0174533)));
        const Rgb c = kill.At(x, y);
        if (c.r > 170 && c.g < 90 && c.b < 90) ++red;
    }
    EXPECT_GE(red, 24) << "no kill marker in frame " << plan.killShown;
}

// The HUD where the engine lays it out on a small screen, a phone and full HD: the health bar's red at its
// left end and the crosshair at the centre.
TEST_F(WindowScreenshotTest, TheHudStaysOnScreenOnSmallPhoneAndLargeScreens) {
    if (!ProjectListsScenes()) GTEST_SKIP() << "content/project.json lists no scenes yet";
    for (const auto& [w, h] : {std::pair{960, 540}, std::pair{2400, 1080}, std::pair{1920, 1080}}) {
        const std::string size = std::to_string(w) + "x" + std::to_string(h);
        SCOPED_TRACE(size);
        // The health bar's place, from the layout the engine makes at this size.
        engine::Rect health;
        {
            runner::GameSession game;
            runner::SessionOptions so;
            so.memoryStore = true;
            ASSERT_FALSE(game.Open(so));
            ASSERT_TRUE(game.Host().OpenLevel(1));
            game.Step();
            engine::Screen::SetSize(w, h);
            engine::GameObject* canvas = game.GetEngine().FindByName("Canvas");
            engine::Transform* t = canvas ? canvas->transform.Find("HUD/Health/Fill") : nullptr;
            ASSERT_NE(t, nullptr);
            health = t->gameObject.TryGetComponent<engine::RectTransform>()->ScreenRect();
        }
        ASSERT_GE(health.x, 0);
        ASSERT_LE(health.x + health.width, w);

        const std::string name = "hud_" + size + ".png";
        const std::string command = "ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-screen 0 2560x1440x24' '" +
                                    std::string(FPS_WINDOW_BINARY) + "' --size " + size + " --data-dir '" +
                                    data_.Path().string() + "' --fresh --no-sound --screenshot '" + Artifact(name) +
                                    "' --autopilot --level 1 --frames 200 >'" + Artifact(name) + ".log' 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << "see " << Artifact(name) << ".log";
        const Picture p(Artifact(name));
        ASSERT_TRUE(p.Loaded());
        ASSERT_EQ(p.Width(), w);
        EXPECT_TRUE(Near(p, static_cast<int>(health.x) + 4, h - static_cast<int>(health.Center().y), "#c83232"));
        EXPECT_TRUE(Near(p, w / 2, h / 2, "#ffc83d"));
    }
}

// The loudness of a WAV file as OpenAL Soft's wave writer leaves it: 16-bit or float samples, any
// channel count; the root mean square over every sample, 0 when the file cannot be read.
double WaveLoudness(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto u32 = [&](std::size_t at) {
        std::uint32_t v = 0;
        std::memcpy(&v, bytes.data() + at, 4);
        return v;
    };
    int bits = 0;
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::string id = bytes.substr(at, 4);
        const std::size_t size = std::min<std::size_t>(u32(at + 4), bytes.size() - at - 8);
        if (id == "fmt " && size >= 16) bits = static_cast<unsigned char>(bytes[at + 22]);
        if (id == "data" && (bits == 16 || bits == 32)) {
            double sum = 0;
            const std::size_t count = size / (bits / 8);
            for (std::size_t i = 0; i < count; ++i) {
                double sample = 0;
                if (bits == 16) {
                    std::int16_t v;
                    std::memcpy(&v, bytes.data() + at + 8 + i * 2, 2);
                    sample = v / 32768.0;
                } else {
                    float v;
                    std::memcpy(&v, bytes.data() + at + 8 + i * 4, 4);
                    sample = v;
                }
                sum += sample * sample;
            }
            return count ? std::sqrt(sum / static_cast<double>(count)) : 0;
        }
        at += 8 + size + (size & 1);
    }
    return 0;
}

// The desktop path end to end: the window opens the system's default device (OpenAL Soft's wave writer
// standing in for a sound card), so the shots of level 1 must reach it, and nothing with "Audio" "Off".
TEST_F(WindowScreenshotTest, TheWindowPlaysThroughTheSoundDeviceAndAudioOffIsSilent) {
    if (!ProjectListsScenes()) GTEST_SKIP() << "content/project.json lists no scenes yet";
    struct Case {
        const char* name;
        const char* audio; // stored before the window starts; null: a first run
        bool audible;
    };
    for (const Case& c : {Case{"sound_on", nullptr, true}, Case{"sound_off", "Off", false}}) {
        SCOPED_TRACE(c.name);
        const testing_support::TempDir data;
        if (c.audio) { // closed before the window opens it
            auto store = engine::SqliteSettingsStore::Open(data.Path() / engine::kSettingsFileName);
            ASSERT_NE(store, nullptr);
            store->SetString("Audio", c.audio);
        }
        const std::string wave = Artifact(std::string(c.name) + ".wav");
        fs::remove(wave);
        const fs::path config = data.Path() / "alsoft.conf";
        std::ofstream(config) << "[general]\ndrivers = wave\n[wave]\nfile = " << wave << "\n";
        const std::string log = Artifact(std::string(c.name) + ".log");
        ASSERT_EQ(RunWindow(log,
                            "--size 640x360 --data-dir '" + data.Path().string() +
                                "' --autopilot --level 1 --frames 600",
                            "ALSOFT_CONF='" + config.string() + "'"),
                  0)
            << "see " << log;
        ASSERT_TRUE(fs::exists(wave)) << "no device opened; see " << log;
        const double loudness = WaveLoudness(wave);
        if (c.audible)
            EXPECT_GT(loudness, 0.01) << "the device heard nothing: " << wave;
        else
            EXPECT_LT(loudness, 1e-4) << "sound with Audio Off: " << wave;
    }
}

// A tank level from behind the player's tank: the tank model's recognition panel on the engine deck in
// the lower middle. The level's objects are grey boxes; drawn as boxes, it has no such panel.
TEST_F(WindowScreenshotTest, ATankLevelShowsThePlayersTankAsItsModel) {
    if (!ProjectListsScenes()) GTEST_SKIP() << "content/project.json lists no scenes yet";
    {
        // The tank level open, as after playing up to it.
        runner::GameSession game;
        runner::SessionOptions so;
        so.dataDir = data_.Path().string();
        ASSERT_FALSE(game.Open(so));
        for (int level = 2; level <= 8; ++level)
            engine::Settings::SetString(keys::Unlocked(level), keys::words::Done);
    }
    const std::string name = "tank_level.png";
    ASSERT_EQ(RunWindow(Artifact(name) + ".log", "--size 1280x720 --data-dir '" + data_.Path().string() +
                                                      "' --no-sound --screenshot '" + Artifact(name) +
                                                      "' --autopilot --level 8 --frames 250"),
              0)
        << "see " << Artifact(name) << ".log";
    const Picture p(Artifact(name));
    ASSERT_TRUE(p.Loaded());
    // The panel's orange, lit or in shade: red well over green, green over blue (not the sand, the dirt
    // or the yellow waypoint arrow).
    const engine::Color panel = frontend::RecognitionPanel();
    ASSERT_GT(panel.r - panel.g, 0.25f);
    int orange = 0;
    for (int y = 400; y < 660; ++y)
        for (int x = 420; x < 860; ++x) {
            const Rgb c = p.At(x, y);
            if (c.r - c.b > 120 && c.r > c.g + 50 && c.g > c.b) ++orange;
        }
    EXPECT_GE(orange, 600) << "no tank model behind the chase camera in " << Artifact(name);
}

// The armory's guns on display sit in the store's and the browser's panels, 3-D objects in front of the
// menu's camera: they must show over the menu's opaque backdrop, between the previous and next buttons.
TEST_F(WindowScreenshotTest, TheArmoryShowsItsGunOverTheMenusBackdrop) {
    if (!ProjectListsScenes()) GTEST_SKIP() << "content/project.json lists no scenes yet";
    // The armory opens on the gun store; the WEAPONS tab shows the browser.
    const std::pair<const char*, const char*> shots[] = {
        {"armory.png", "--frames 40 --click 640,450,10"},
        {"armory_weapons.png", "--frames 60 --click 640,450,10 --click 770,120,30"}};
    for (const auto& [name, clicks] : shots) {
        ASSERT_EQ(Shoot(name, clicks), 0) << "see " << Artifact(name) << ".log";
        const Picture p(Artifact(name));
        ASSERT_TRUE(p.Loaded());
        // The gun's dark steel (the backdrop and the panel's texts are light), between the "<" and ">"
        // buttons (x 160 and 720), centred on the gun's name above it.
        int metal = 0;
        long sumX = 0;
        for (int y = 250; y < 490; y += 2)
            for (int x = 160; x < 720; x += 2) {
                const Rgb c = p.At(x, y);
                if (c.r + c.g + c.b < 120) ++metal, sumX += x;
            }
        ASSERT_GE(metal, 150) << "no gun on display in " << Artifact(name);
        EXPECT_NEAR(static_cast<double>(sumX) / metal, 440, 50) << "off centre in " << Artifact(name);
    }
}

} // namespace
