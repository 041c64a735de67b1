// fps-window: the game in a GLFW window with OpenGL 3.3 core and Dear ImGui.
//
//   input    GLFW's devices -> one DeviceSnapshot per frame (input_mapping.h) -> the engine's device and
//            the touch-controls names; the on-screen controls take mouse presses that land on them
//   frame    the engine steps with the real frame time (clamped) or --frame-time, vsync on
//   drawing  the world (gl_renderer.h), then the interface, GUI pass, ads and controls (interface_painter.h)
//   capture  --screenshot PATH --frames N writes frame N and exits
//   bench    --bench-frames N times N frames of play (step, drawing and the swap) and prints ms per frame
//   sound    the OpenAL output follows the engine's sources and listener (sound_output.h)
//   pilot    --autopilot (or --script FILE) plays the runner's session with the runner's autopilot (or
//            scripted player), at its fixed frame time; the devices are not read then
//   host     both modes open the game through app/host (GameHost): the same assembly, checks and level
//            rules as `fps play`
//
// Sections: options and their bounds, reading the devices, starting (pilot or person), the frame loop,
// main (the command line).

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#define GL_GLEXT_PROTOTYPES
#include <GL/glcorearb.h>
#include <backends/imgui_impl_glfw.h>
#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/host/game_host.h"
#include "app/runner/autopilot.h"
#include "app/runner/content_folder.h"
#include "app/runner/game_session.h"
#include "app/runner/number_options.h"
#include "app/runner/script.h"
#include "app/window/device_input.h"
#include "app/window/frame_bench.h"
#include "app/window/gl_renderer.h"
#include "app/window/interface_painter.h"
#include "app/window/on_screen_controls.h"
#include "app/window/screenshot.h"
#include "app/window/sound_output.h"
#include "game/game_content.h"
#include "platform/engine/log/log.h"
#include "platform/engine/platform_services/application.h"
#include "platform/engine/platform_services/screen.h"
#include "platform/engine/ui/selectables.h"

namespace {

using engine::Log;

// Bounds of the numeric options: anything outside is refused (exit 2) rather than run.
constexpr int kMaxFrames = 10'000'000;
constexpr double kMaxFrameTime = 1.0;
constexpr int kMaxSide = 16384;

struct Options {
    host::HostOptions host;
    /// Start this level (one-based) instead of the menu; 0: the menu.
    int level = 0;
    /// The touch-controls configuration; empty: CONTENT/input/touch_controls.json.
    std::string touchConfig;
    std::string screenshot;
    int frames = 0;
    /// Seconds per frame; 0: the real frame time.
    double frameTime = 0;
    std::string size = "1280x720";
    std::string touchControls = "auto";
    std::vector<std::string> clicks;
    bool autopilot = false;
    int missions = 1;
    std::string scriptFile;
    bool noSound = false;
    int benchFrames = 0;
    bool noGunInHand = false;
    /// With a screenshot: the world alone (no interface, no gun in hand), averaged down to this size.
    std::string thumbnail;
    int thumbWidth = 0, thumbHeight = 0;
    /// With a screenshot: the object ("Canvas/CompletePanel") whose showing picks the frame.
    std::string screenshotWhen;
    /// Frames after it shows (panels fade in over half a second).
    int screenshotDelay = 30;
};

/// A scripted press for tests: pixels from the top left, held for two frames from the given one, released
/// in the third.
struct Click {
    float x = 0, y = 0;
    int frame = 0;
};

/// "WIDTHxHEIGHT", each side 1 ... kMaxSide, nothing else around it.
bool ParseSize(const std::string& text, int& width, int& height) {
    const char* p = text.data();
    const char* end = p + text.size();
    auto [afterWidth, e1] = std::from_chars(p, end, width);
    if (e1 != std::errc() || afterWidth == end || *afterWidth != 'x') return false;
    auto [afterHeight, e2] = std::from_chars(afterWidth + 1, end, height);
    if (e2 != std::errc() || afterHeight != end) return false;
    return width >= 1 && width <= kMaxSide && height >= 1 && height <= kMaxSide;
}

std::optional<Click> ParseClick(const std::string& text) {
    Click c;
    if (std::sscanf(text.c_str(), "%f,%f,%d", &c.x, &c.y, &c.frame) != 3 || c.frame < 0) return std::nullopt;
    return c;
}

struct WindowState {
    double scroll = 0;
};

void OnScroll(GLFWwindow* window, double, double dy) {
    static_cast<WindowState*>(glfwGetWindowUserPointer(window))->scroll += dy;
}

// The nearest object at or above the hit that carries a button: the one drawn pressed.
const engine::GameObject* PressedButton(engine::GameObject* hit) {
    for (engine::Transform* t = hit ? &hit->transform : nullptr; t; t = t->Parent())
        if (t->gameObject.TryGetComponent<engine::Button>()) return &t->gameObject;
    return nullptr;
}

class Frontend {
public:
    int Run(const Options& options);

private:
    void ReadDevices(int frame, bool captureToggle);
    /// The runner's session on the menu and its player; false (the reason logged) when it cannot start.
    bool StartPilot(const Options& options, int width, int height);
    /// The host fed from the devices, on the menu or the level asked for; false (logged) when it cannot.
    bool StartPerson(const Options& options, int width, int height);
    /// Whether the object at this path ("Root/Child") is active in the hierarchy.
    bool ShowsInHierarchy(const std::string& path) const {
        // Any root of that name: scenes may hold several (a level's own canvas beside the HUD's).
        const std::size_t slash = path.find('/');
        const std::string rootName = path.substr(0, slash);
        bool shows = false;
        engine::Engine::Current().ForEachObject(
            [&](engine::GameObject& g) {
                if (shows || g.transform.Parent() || g.Name() != rootName) return;
                engine::Transform* t = slash == std::string::npos ? &g.transform : g.transform.Find(path.substr(slash + 1));
                shows = t && t->gameObject.ActiveInHierarchy();
            },
            false);
        return shows;
    }
    int SceneIndex() const { return game_ ? game_->SceneIndex() : host_->SceneIndex(); }

    GLFWwindow* window_ = nullptr;
    WindowState state_;
    // One of the two: the host fed from the devices, or the runner's session played by its autopilot or a
    // script (one engine at a time).
    std::unique_ptr<frontend::DeviceInput> input_;
    std::unique_ptr<host::GameHost> host_;
    std::unique_ptr<runner::GameSession> game_;
    std::unique_ptr<runner::Player> player_;
    frontend::OnScreenPointer touchPointer_;
    frontend::OnScreenLayout layout_;
    std::vector<Click> clicks_;
    bool showControls_ = false;
    bool captured_ = false;
    bool overlay_ = false;
    bool leftWasHeld_ = false;
    bool fireFromLeft_ = false;
    bool tabWasHeld_ = false;
    bool middleWasHeld_ = false;
    double lastX_ = 0, lastY_ = 0;
    const engine::GameObject* pressed_ = nullptr;
};

void Frontend::ReadDevices(int frame, bool) {
    frontend::DeviceSnapshot& s = input_->Snapshot();
    int width = 0, height = 0;
    glfwGetWindowSize(window_, &width, &height);

    s.keys.reset();
    for (int key = GLFW_KEY_SPACE; key <= GLFW_KEY_LAST; ++key) {
        const engine::KeyCode code = frontend::KeyFromGlfw(key);
        if (code != engine::KeyCode::None && glfwGetKey(window_, key) == GLFW_PRESS)
            s.keys.set(static_cast<std::size_t>(code));
    }

    // Mouse look holds the cursor: Tab or the middle button toggle it; Escape and P (the back key and
    // pause, which the game reads as well) let it go, so menus and panels get a pointer.
    const bool tab = glfwGetKey(window_, GLFW_KEY_TAB) == GLFW_PRESS;
    const bool middle = glfwGetMouseButton(window_, GLFW_MOUSE_BUTTON_MIDDLE) == GLFW_PRESS;
    bool capture = captured_;
    if ((tab && !tabWasHeld_) || (middle && !middleWasHeld_)) capture = !capture;
    if (glfwGetKey(window_, GLFW_KEY_ESCAPE) == GLFW_PRESS || glfwGetKey(window_, GLFW_KEY_P) == GLFW_PRESS ||
        !glfwGetWindowAttrib(window_, GLFW_FOCUSED) || overlay_)
        capture = false;
    tabWasHeld_ = tab;
    middleWasHeld_ = middle;
    double x = 0, y = 0;
    if (capture != captured_) {
        glfwSetInputMode(window_, GLFW_CURSOR, capture ? GLFW_CURSOR_DISABLED : GLFW_CURSOR_NORMAL);
        captured_ = capture;
        glfwGetCursorPos(window_, &lastX_, &lastY_);
    }
    glfwGetCursorPos(window_, &x, &y);
    s.mouseAxes = {};
    if (captured_) {
        s.mouseAxes[frontend::kMouseX] = static_cast<float>(x - lastX_);
        s.mouseAxes[frontend::kMouseY] = static_cast<float>(lastY_ - y);
    }
    lastX_ = x;
    lastY_ = y;
    s.mouseAxes[frontend::kMouseWheel] = static_cast<float>(state_.scroll);
    state_.scroll = 0;

    bool left = glfwGetMouseButton(window_, GLFW_MOUSE_BUTTON_LEFT) == GLFW_PRESS;
    const bool right = glfwGetMouseButton(window_, GLFW_MOUSE_BUTTON_RIGHT) == GLFW_PRESS;
    // A scripted click holds the pointer there through its release frame, so the release lands on it.
    for (const Click& c : clicks_)
        if (frame >= c.frame && frame < c.frame + 3) {
            x = c.x;
            y = c.y;
            left = frame < c.frame + 2;
        }

    const engine::Vector2 pointer{static_cast<float>(x), static_cast<float>(height) - static_cast<float>(y)};
    engine::GameObject* hit = captured_ ? nullptr : engine::UiSystem::HitTest(pointer);
    bool took = false;
    if (showControls_) {
        layout_ = frontend::LayoutControls({static_cast<float>(width), static_cast<float>(height)},
                                           static_cast<int>(input_->Config().onScreenButtons.size()));
        took = touchPointer_.Update(layout_, {static_cast<float>(x), static_cast<float>(y)},
                                    left && !captured_ && !overlay_, hit != nullptr, s);
    } else {
        std::fill(s.touchButtons.begin(), s.touchButtons.end(), false);
        s.touchStick = {0, 0};
        s.touchLook = {0, 0};
    }

    // Fire from the left button: always while looking; otherwise only for presses the interface and the
    // on-screen controls did not take, so clicking a button never shoots.
    if (left && !leftWasHeld_) {
        fireFromLeft_ = captured_ || (!hit && !took);
        pressed_ = took ? nullptr : PressedButton(hit);
    }
    if (!left) pressed_ = nullptr;
    leftWasHeld_ = left;

    const bool pointerFree = !captured_ && !overlay_ && !took;
    s.pointer = pointer;
    s.pointerButtons = {left && pointerFree, right && pointerFree, middle && pointerFree};
    s.mouseButtons = {left && fireFromLeft_ && !overlay_, right && !overlay_, false};

    s.padAxes = {};
    s.padButtons = {};
    for (int jid = GLFW_JOYSTICK_1; jid <= GLFW_JOYSTICK_LAST; ++jid) {
        GLFWgamepadstate pad;
        if (glfwJoystickIsGamepad(jid) && glfwGetGamepadState(jid, &pad)) {
            frontend::SetPadFromGlfw(pad.axes, pad.buttons, s);
            break;
        }
    }
}

bool Frontend::StartPilot(const Options& options, int width, int height) {
    game_ = std::make_unique<runner::GameSession>();
    runner::SessionOptions so = options.host;
    so.demoAds = false; // as the runner plays
    if (std::optional<runner::StartError> error = game_->Open(so)) {
        Log::Error(error->message);
        return false;
    }
    engine::Screen::SetSize(width, height); // the screen is the new engine's
    if (!options.scriptFile.empty()) {
        std::string error;
        auto steps = runner::LoadScript(options.scriptFile, &error);
        if (!steps) {
            Log::Error(error);
            return false;
        }
        if (std::string unknown = runner::CheckScriptAgainstContent(*steps, so.contentDir); !unknown.empty()) {
            Log::Error(unknown);
            return false;
        }
        player_ = std::make_unique<runner::ScriptPlayer>(*game_, std::move(*steps));
    } else {
        runner::PilotOptions po;
        po.level = options.level;
        po.missions = options.missions;
        player_ = std::make_unique<runner::Autopilot>(*game_, po);
    }
    // As the runner plays: from the menu, which the autopilot goes through to the level.
    return game_->LoadSceneNow(host::kMenuScene);
}

bool Frontend::StartPerson(const Options& options, int width, int height) {
    input_ = std::make_unique<frontend::DeviceInput>(
        options.touchConfig.empty() ? options.host.contentDir / "input" / "touch_controls.json"
                                    : std::filesystem::path(options.touchConfig));
    host::HostOptions ho = options.host;
    ho.device = &input_->Device();
    std::error_code ec;
    if (!std::filesystem::equivalent(ho.contentDir, FPS_WINDOW_DEMO_DIR, ec)) ho.contentRules = GameContentRules();
    std::string error;
    host_ = host::GameHost::Open(ho, input_->Source(), error);
    if (!host_) {
        Log::Error(error);
        return false;
    }
    input_->Configure(host_->Touch());
    engine::Screen::SetSize(width, height); // the screen is the new engine's
    return options.level > 0 ? host_->OpenLevel(options.level) : host_->LoadSceneNow(host::kMenuScene);
}

int Frontend::Run(const Options& options) {
    int width = 1280, height = 720;
    if (!ParseSize(options.size, width, height)) {
        Log::Error(fmt::format("fps-window: --size takes WIDTHxHEIGHT, each 1 ... {}, not \"{}\"", kMaxSide,
                               options.size.substr(0, 40)));
        return 2;
    }
    for (const std::string& text : options.clicks) {
        auto c = ParseClick(text);
        if (!c) {
            Log::Error(fmt::format("fps-window: --click takes X,Y,FRAME, not \"{}\"", text));
            return 2;
        }
        clicks_.push_back(*c);
    }

    if (!glfwInit()) {
        Log::Error("fps-window: no display (GLFW cannot start); under CI run it with xvfb-run");
        return 3;
    }
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    window_ = glfwCreateWindow(width, height, "fps", nullptr, nullptr);
    if (!window_) {
        Log::Error("fps-window: cannot open an OpenGL 3.3 core window");
        glfwTerminate();
        return 3;
    }
    glfwMakeContextCurrent(window_);
    glfwSwapInterval(1);
    glfwSetWindowUserPointer(window_, &state_);
    glfwSetScrollCallback(window_, OnScroll); // before ImGui's, which chains to it

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    ImFont* font = frontend::InterfacePainter::LoadFonts();
    ImGui::StyleColorsDark();
    ImGui_ImplGlfw_InitForOpenGL(window_, true);
    ImGui_ImplOpenGL3_Init("#version 330 core");

    int status = 0;
    {
        frontend::GlRenderer renderer;
        frontend::InterfacePainter painter;
        painter.SetFont(font);
        painter.SetContentFolder(options.host.contentDir);
        // The shop's gun on display sits inside its panel: drawn over the backdrop, under the panel.
        painter.SetSceneDrawer([&renderer, this](const engine::GameObject& part) {
            int fbWidth = 0, fbHeight = 0;
            glfwGetFramebufferSize(window_, &fbWidth, &fbHeight);
            renderer.DrawPart(part, fbWidth, fbHeight);
        });
        renderer.ShowGunInHand(!options.noGunInHand);
        engine::Screen::SetSize(width, height);
        bool started = renderer.Init();
        if (started && (options.autopilot || !options.scriptFile.empty())) {
            started = StartPilot(options, width, height);
        } else if (started) {
            started = StartPerson(options, width, height);
        }
        // Sound after the start: its first plays (the menu's music) are heard.
        std::unique_ptr<frontend::SoundOutput> sound = options.noSound ? nullptr : frontend::SoundOutput::Open();
        if (!started) {
            status = 2;
        } else {
            const bool forced = options.touchControls == "on";
            const bool never = options.touchControls == "off";
            double last = glfwGetTime();
            frontend::FrameBench bench(options.benchFrames);
            int shownFor = 0;
            for (int frame = 1; !glfwWindowShouldClose(window_); ++frame) {
                bench.FrameStart(SceneIndex() > 0, glfwGetTime());
                glfwPollEvents();
                glfwGetWindowSize(window_, &width, &height);
                engine::Screen::SetSize(width, height);
                // On a phone the controls show in play; the menu (build index 0) has its own buttons.
                showControls_ = !game_ && (forced || (!never && SceneIndex() > 0));
                if (glfwGetKey(window_, GLFW_KEY_F1) == GLFW_PRESS) showControls_ = false;

                const double now = glfwGetTime();
                const double real = std::clamp(now - last, 0.0, 0.1);
                last = now;
                if (game_) {
                    player_->Act();
                    if (!player_->Error().empty()) {
                        Log::Error(fmt::format("fps-window: the player gave up: {}", player_->Error()));
                        status = 2;
                        break;
                    }
                    game_->Step();
                } else {
                    ReadDevices(frame, false);
                    host_->Step(options.frameTime > 0 ? options.frameTime : real);
                }
                if (engine::Application::QuitRequested()) break;
                if (sound) sound->Update();

                int fbWidth = 0, fbHeight = 0;
                glfwGetFramebufferSize(window_, &fbWidth, &fbHeight);
                renderer.Draw(fbWidth, fbHeight);

                ImGui_ImplOpenGL3_NewFrame();
                ImGui_ImplGlfw_NewFrame();
                ImGui::NewFrame();
                const float w = static_cast<float>(width), h = static_cast<float>(height);
                // The fight's feedback under the interface: panels opened in play cover it.
                if (options.thumbWidth == 0) {
                    painter.PaintFeedback(w, h);
                    painter.PaintInterface(w, h, pressed_);
                    painter.PaintPlacedAds(w, h);
                    if (showControls_) painter.PaintControls(layout_, input_->Config(), input_->Snapshot());
                    overlay_ = painter.PaintOverlay(w, h);
                }
                ImGui::Render();
                ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());

                if (!options.screenshot.empty() && !options.screenshotWhen.empty()) {
                    // Some frames after it shows; --frames is the limit.
                    shownFor = ShowsInHierarchy(options.screenshotWhen) ? shownFor + 1 : 0;
                    if (shownFor == options.screenshotDelay) {
                        if (!frontend::WriteScreenshot(options.screenshot, fbWidth, fbHeight)) status = 1;
                        break;
                    }
                    if (frame >= options.frames) {
                        Log::Error(fmt::format("fps-window: {} did not show in {} frames", options.screenshotWhen, frame));
                        status = 1;
                        break;
                    }
                } else if (!options.screenshot.empty() && frame >= options.frames) {
                    if (!frontend::WriteScreenshot(options.screenshot, fbWidth, fbHeight, options.thumbWidth,
                                                   options.thumbHeight))
                        status = 1;
                    break;
                }
                if (options.screenshot.empty() && options.frames > 0 && frame >= options.frames) break;
                glfwSwapBuffers(window_);
                if (bench.Measuring()) glFinish();
                if (bench.FrameEnd(glfwGetTime())) {
                    std::printf("fps-window: %s\n", bench.Report(fbWidth, fbHeight).c_str());
                    break;
                }
            }
        }
    }
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplGlfw_Shutdown();
    ImGui::DestroyContext();
    glfwDestroyWindow(window_);
    glfwTerminate();
    return status;
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"fps-window: the game in a window"};
    Options o;
    std::string content = runner::FindContentFolder().string(); // the repository's, from any working folder
    std::optional<int> frames;
    std::optional<double> frameTime;
    app.add_option("--content", content, "the content folder")->capture_default_str();
    app.add_option("--touch-config", o.touchConfig,
                   "the touch-controls configuration (default CONTENT/input/touch_controls.json)");
    app.add_option("--data-dir", o.host.dataDir, "folder for the game's files");
    app.add_flag("--fresh", o.host.fresh, "play with a new temporary data folder (a first run)");
    app.add_option("--seed", o.host.seed, "seed of the game's random numbers")
        ->transform(runner::SeedNumber())
        ->capture_default_str();
    app.add_option("--level", o.level,
                   "start this level (1-based, 11: survival) instead of the menu, if the progress opens it "
                   "(--autopilot: opens it through the menu)")
        ->transform(runner::IntegerIn(host::kFirstLevel, host::kLastLevel));
    app.add_flag("--autopilot", o.autopilot,
                 "let the runner's autopilot play, from the menu (to --level N), at 1/60 s a frame");
    app.add_option("--missions", o.missions, "with --autopilot: missions to play in a row")
        ->transform(runner::IntegerIn(1, 1000))
        ->capture_default_str();
    app.add_option("--script", o.scriptFile, "a scripted player instead of the autopilot, as fps play")
        ->check(CLI::ExistingFile);
    app.add_flag("--demo-ads", o.host.demoAds, "the local ad clients fill requests (ads show)");
    app.add_flag("--no-sound", o.noSound, "play without opening the sound device");
    app.add_option("--screenshot-when", o.screenshotWhen,
                   "with --screenshot: take it --screenshot-delay frames after this object shows (a path from "
                   "a root object, e.g. Canvas/CompletePanel), within --frames");
    app.add_option("--screenshot-delay", o.screenshotDelay, "frames from --screenshot-when's object showing")
        ->check(CLI::Range(1, kMaxFrames))
        ->capture_default_str();
    app.add_flag("--no-gun-in-hand", o.noGunInHand, "draw no gun in the player's hands (pictures to compare)");
    app.add_option("--bench-frames", o.benchFrames,
                   "time this many frames once a level plays (with --autopilot, or it starts --level 1) and "
                   "print the milliseconds per frame")
        ->check(CLI::Range(1, kMaxFrames));
    app.add_option("--screenshot", o.screenshot, "write frame N (--frames) to this PNG and exit");
    app.add_option("--thumbnail", o.thumbnail,
                   "with --screenshot: the world only (no interface, no gun in hand), averaged down to "
                   "WIDTHxHEIGHT, at most the window's size (the level pictures)");
    app.add_option("--frames", frames,
                   fmt::format("frames to run, 1 ... {} (with --screenshot: the frame written, default 30)",
                               kMaxFrames));
    app.add_option("--frame-time", frameTime,
                   fmt::format("seconds per frame instead of the real frame time, above 0 and at most {}",
                               kMaxFrameTime));
    app.add_option("--size", o.size, "window size WIDTHxHEIGHT")->capture_default_str();
    app.add_option("--touch-controls", o.touchControls, "on-screen controls: auto (in play), on, off")
        ->check(CLI::IsMember({"auto", "on", "off"}))
        ->capture_default_str();
    app.add_option("--click", o.clicks, "press the pointer at X,Y (pixels from the top left) in frame FRAME");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e) == 0 ? 0 : 2;
    }
    if (frames) {
        if (*frames < 1 || *frames > kMaxFrames) {
            Log::Error(fmt::format("fps-window: --frames takes 1 ... {}, not {}", kMaxFrames, *frames));
            return 2;
        }
        o.frames = *frames;
    }
    if (frameTime) {
        if (!std::isfinite(*frameTime) || *frameTime <= 0 || *frameTime > kMaxFrameTime) {
            Log::Error(fmt::format("fps-window: --frame-time takes seconds above 0 and at most {}, not {}",
                                   kMaxFrameTime, *frameTime));
            return 2;
        }
        o.frameTime = *frameTime;
    }
    // A configuration given by hand is read before any window opens: one that cannot be used is refused
    // as the runner refuses a script, not played with defaults.
    if (!o.touchConfig.empty()) {
        frontend::TouchConfig config;
        engine::Diagnostics diag;
        if (!frontend::ReadTouchConfigFile(o.touchConfig, config, diag)) {
            diag.Log();
            return 2;
        }
    }
    if (!o.thumbnail.empty()) {
        int w = 0, h = 0, sw = 0, sh = 0;
        if (o.screenshot.empty() || !o.screenshotWhen.empty() || !ParseSize(o.thumbnail, w, h) ||
            !ParseSize(o.size, sw, sh) || w > sw || h > sh) {
            Log::Error("fps-window: --thumbnail takes WIDTHxHEIGHT within --size, with --screenshot (not --screenshot-when)");
            return 2;
        }
        o.thumbWidth = w;
        o.thumbHeight = h;
        o.noGunInHand = true;
    }
    if (!o.screenshot.empty() && o.frames <= 0) o.frames = 30;
    if (o.benchFrames > 0 && !o.autopilot && o.scriptFile.empty() && o.level == 0) o.level = 1;
    o.host.contentDir = content;
    Frontend frontend;
    return frontend.Run(o);
}
