// fps-web: the game in a phone's browser, WebAssembly and WebGL2.
//
//   start    the stored progress is read from IndexedDB (/data) before the session opens on it
//   input    the browser's touch events, every finger (finger_input.h), the mouse as one more finger and
//            the keyboard -> one device snapshot per frame, as the window's devices are
//   frame    the browser's animation frame; the canvas follows its CSS size times the pixel ratio (up to
//            a pixel budget), the interface is laid out in CSS pixels
//   drawing  the window's renderer and interface painter on WebGL2, ImGui's lists drawn without a glGet
//   sound    each play the engine logs goes to a small WebAudio synthesiser in the page
//   saving   the data folder goes back to IndexedDB shortly after its files change
//   console  the runner's timeline: scenes, mission starts, kills, hits, outcomes, purchases
//
// The page reads window.fpsStatus() (JSON: scene, player, gun, stored keys) for its tests. Opened with
// ?pilot the game runs in the runner's session, so a test can hand the level to the runner's autopilot
// (window.fpsPilot(N)): N fixed frames of 1/60 s per animation frame until the results show, so a level
// ends in reasonable time where the browser draws only a few frames a second.
//
// Sections: keys by their DOM code; the front end (start, resize, frame, controls, sounds, saving); the
// page's status and locate; the browser's events; what the page calls, and main.

#include <emscripten.h>
#include <emscripten/html5.h>
#include <GLES3/gl3.h>
#include <imgui.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <dirent.h>
#include <fmt/format.h>
#include <memory>
#include <string>

#include "app/host/game_host.h"
#include "app/runner/autopilot.h"
#include "app/runner/game_session.h"
#include "app/runner/timeline.h"
#include "app/web/finger_input.h"
#include "app/web/imgui_webgl.h"
#include "app/window/device_input.h"
#include "app/window/interface_walk.h"
#include "app/window/gl_renderer.h"
#include "app/window/interface_painter.h"
#include "app/window/on_screen_controls.h"
#include "game/flow/game_play_manager.h"
#include "game/flow/keys.h"
#include "game/game_content.h"
#include "platform/engine/audio/audio.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/log/log.h"
#include "platform/engine/platform_services/screen.h"
#include "platform/engine/settings/settings.h"
#include "platform/engine/ui/event_system.h"
#include "platform/kits/fps/player.h"
#include "platform/kits/fps/weapons.h"

namespace {

constexpr const char* kCanvas = "#canvas";
constexpr const char* kDataDir = "/data";
/// The interface is laid out in pixels for a screen at least this high (a phone's landscape height in CSS
/// pixels is about 400): smaller screens get a larger virtual screen drawn at a smaller scale.
constexpr double kInterfaceHeight = 720;
/// The most pixels the canvas draws: a phone at 3 device pixels per CSS pixel would shade 3 million a frame
/// (the lit, shadowed scene), so past this the browser scales a smaller picture up instead.
constexpr double kMaxCanvasPixels = 1280.0 * 720.0;
/// Seconds of quiet after a write before the folder is saved: a purchase writes several keys at once.
constexpr double kSaveDelay = 0.4;

// The page's synthesiser (shell.html): a clip name, a volume and a pitch.
EM_JS(void, fps_play_sound, (const char* clip, float volume, float pitch),
      { if (Module.fpsPlaySound) Module.fpsPlaySound(UTF8ToString(clip), volume, pitch); });

// A number from the page's address (?pilot, ?name=3): 0 when absent, 1 when given without a number.
EM_JS(int, fps_page_option, (const char* name), {
    var value = new URLSearchParams(location.search).get(UTF8ToString(name));
    return value === null ? 0 : (parseInt(value, 10) || 1);
});

EM_JS(void, fps_save_data, (), {
    if (Module.fpsSaving) { Module.fpsSaveAgain = true; return; }
    Module.fpsSaving = true;
    FS.syncfs(false, function(err) {
        Module.fpsSaving = false;
        if (err) console.error('fps: progress not saved: ' + err);
        else Module.fpsSaves = (Module.fpsSaves || 0) + 1;
        if (Module.fpsSaveAgain) { Module.fpsSaveAgain = false; _fps_web_save(); }
    });
});

engine::KeyCode KeyFromDom(const char* code) {
    using engine::KeyCode;
    const std::string c(code);
    if (c.size() == 4 && c.rfind("Key", 0) == 0 && c[3] >= 'A' && c[3] <= 'Z')
        return static_cast<KeyCode>(97 + (c[3] - 'A'));
    if (c.size() == 6 && c.rfind("Digit", 0) == 0) return static_cast<KeyCode>(48 + (c[5] - '0'));
    struct Name {
        const char* dom;
        KeyCode key;
    } static const names[] = {
        {"Space", KeyCode::Space},         {"Escape", KeyCode::Escape},         {"Tab", KeyCode::Tab},
        {"Enter", KeyCode::Return},        {"Backspace", KeyCode::Backspace},   {"ArrowUp", KeyCode::UpArrow},
        {"ArrowDown", KeyCode::DownArrow}, {"ArrowLeft", KeyCode::LeftArrow},   {"ArrowRight", KeyCode::RightArrow},
        {"ShiftLeft", KeyCode::LeftShift}, {"ShiftRight", KeyCode::RightShift}, {"ControlLeft", KeyCode::LeftControl},
    };
    for (const Name& n : names)
        if (c == n.dom) return n.key;
    return KeyCode::None;
}

class WebFrontend {
public:
    bool Start();
    void Frame();
    void Save() { fps_save_data(); }
    std::string Status();
    /// Hands the mission to the runner's autopilot at this many fixed frames per animation frame, until its
    /// results show; false (logged) on a page opened without ?pilot or outside a level.
    bool Pilot(int framesPerStep);
    /// Where the interface draws the object at this path (root name, then child names), as JSON.
    std::string Locate(std::string_view path);
    engine::Engine& Engine() { return host_->GetEngine(); }
    /// A point of the page (CSS pixels) on the game's screen.
    engine::Vector2 ToScreen(double x, double y) const {
        return {static_cast<float>(x * scale_), static_cast<float>(y * scale_)};
    }

    web::FingerInput fingers;
    std::bitset<engine::kKeyCodeCount> keys;

private:
    void Resize();
    bool ControlsShown();
    void PlaySounds();
    void SaveWhenChanged(double now);
    /// The autopilot's frames of this animation frame; it lets go once a results panel shows.
    void StepPilot();
    bool ResultsShown();

    std::unique_ptr<frontend::DeviceInput> input_;
    // One of the two: the host fed by the fingers, or (?pilot) the runner's session with the fingers added
    // to its controls, which the autopilot can take over.
    std::unique_ptr<host::GameHost> ownHost_;
    std::unique_ptr<runner::GameSession> session_;
    host::GameHost* host_ = nullptr;
    std::unique_ptr<runner::Autopilot> pilot_;
    int pilotFrames_ = 1;
    /// What happens, told in the console as `fps play` tells it.
    runner::Timeline timeline_{[](const std::string& line) { std::puts(line.c_str()); }};
    frontend::GlRenderer renderer_;
    web::ImGuiWebGl interface_;
    frontend::InterfacePainter painter_;
    frontend::OnScreenLayout layout_;
    double cssWidth_ = 0, cssHeight_ = 0, ratio_ = 1;
    /// Interface pixels per CSS pixel, and the screen the game sees in them.
    double scale_ = 1, width_ = 0, height_ = 0;
    int fbWidth_ = 0, fbHeight_ = 0;
    double last_ = 0;
    bool overlay_ = false;
    std::size_t soundsSeen_ = 0;
    std::string signature_;
    double changedAt_ = -1;
    long frames_ = 0;
    std::string status_;
    std::vector<frontend::UiItem> items_;
};

WebFrontend* g_frontend = nullptr;

bool WebFrontend::Start() {
    Resize();
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.majorVersion = 2;
    attrs.minorVersion = 0;
    attrs.depth = true;
    attrs.antialias = true;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE gl = emscripten_webgl_create_context(kCanvas, &attrs);
    if (gl <= 0) {
        engine::Log::Error("fps-web: this browser gives no WebGL2 context");
        return false;
    }
    emscripten_webgl_make_context_current(gl);

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    // The window's fonts, the icons merged in; the page preloads them where the window finds them.
    ImFont* font = frontend::InterfacePainter::LoadFonts();
    ImGui::StyleColorsDark();
    painter_.SetFont(font);
    painter_.SetContentFolder("/content");
    if (!renderer_.Init() || !interface_.Init()) return false;

    input_ = std::make_unique<frontend::DeviceInput>("/content/input/touch_controls.json");
    host::HostOptions options;
    options.contentDir = "/content";
    options.dataDir = kDataDir;
    options.contentRules = GameContentRules();
    options.device = &input_->Device();
    if (fps_page_option("pilot")) {
        session_ = std::make_unique<runner::GameSession>();
        if (std::optional<runner::StartError> error = session_->Open(options)) {
            engine::Log::Error(error->message);
            return false;
        }
        host_ = &session_->Host();
        host_->Touch().AddSource(&input_->Source());
    } else {
        std::string error;
        ownHost_ = host::GameHost::Open(options, input_->Source(), error);
        if (!ownHost_) {
            engine::Log::Error(error);
            return false;
        }
        host_ = ownHost_.get();
    }
    input_->Configure(host_->Touch());
    timeline_.Attach(*host_);
    engine::Screen::SetSize(static_cast<int>(width_), static_cast<int>(height_)); // the screen is the engine's
    if (!host_->LoadSceneNow(host::kMenuScene)) return false;
    last_ = emscripten_get_now() / 1000.0;
    std::puts("fps-web: the menu is up");
    return true;
}

void WebFrontend::Resize() {
    emscripten_get_element_css_size(kCanvas, &cssWidth_, &cssHeight_);
    ratio_ = emscripten_get_device_pixel_ratio();
    scale_ = std::max(1.0, kInterfaceHeight / std::max(1.0, std::min(cssWidth_, cssHeight_)));
    width_ = std::round(cssWidth_ * scale_);
    height_ = std::round(cssHeight_ * scale_);
    const double budget = std::sqrt(kMaxCanvasPixels / std::max(1.0, cssWidth_ * cssHeight_));
    const double drawn = std::min(ratio_, std::max(1.0, budget)); // device pixels per CSS pixel drawn
    const int w = std::max(1, static_cast<int>(std::lround(cssWidth_ * drawn)));
    const int h = std::max(1, static_cast<int>(std::lround(cssHeight_ * drawn)));
    if (w != fbWidth_ || h != fbHeight_) {
        emscripten_set_canvas_element_size(kCanvas, w, h);
        fbWidth_ = w;
        fbHeight_ = h;
    }
}

void WebFrontend::Frame() {
    ++frames_;
    Resize();
    const float w = static_cast<float>(width_), h = static_cast<float>(height_);
    engine::Screen::SetSize(static_cast<int>(w), static_cast<int>(h));

    frontend::DeviceSnapshot& s = input_->Snapshot();
    s.keys = keys;
    s.mouseAxes = {};
    s.mouseButtons = {};
    const bool controls = ControlsShown();
    layout_ = frontend::LayoutControls({w, h}, static_cast<int>(input_->Config().onScreenButtons.size()));
    fingers.Apply(layout_, controls, [h](engine::Vector2 p) {
        return engine::UiSystem::HitTest({p.x, h - p.y}) != nullptr;
    }, h, s);
    if (overlay_) s.pointerButtons = {};

    const double now = emscripten_get_now() / 1000.0;
    if (pilot_) {
        StepPilot();
    } else {
        host_->Step(std::clamp(now - last_, 0.0, 0.1));
        timeline_.Poll();
    }
    last_ = now;

    renderer_.Draw(fbWidth_, fbHeight_);
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = {w, h};
    io.DisplayFramebufferScale = {static_cast<float>(fbWidth_ / width_), static_cast<float>(fbHeight_ / height_)};
    io.DeltaTime = 1.0f / 60.0f;
    io.MousePos = {s.pointer.x, h - s.pointer.y};
    io.MouseDown[0] = fingers.Count() > 0 && overlay_;
    ImGui::NewFrame();
    painter_.PaintInterface(w, h, nullptr);
    painter_.PaintPlacedAds(w, h);
    if (controls) painter_.PaintControls(layout_, input_->Config(), s);
    overlay_ = painter_.PaintOverlay(w, h);
    ImGui::Render();
    interface_.Render(*ImGui::GetDrawData(), fbWidth_, fbHeight_);

    PlaySounds();
    SaveWhenChanged(now);
}

bool WebFrontend::Pilot(int framesPerStep) {
    if (!session_) {
        engine::Log::Error("fps-web: the autopilot takes over only on a page opened with ?pilot");
        return false;
    }
    if (host_->SceneIndex() != host::kGameplayScene) {
        engine::Log::Error("fps-web: the autopilot takes over in a level only");
        return false;
    }
    // The fingers' writes would replace its own every frame, and the configured sticks own the axes it
    // moves with: they write to axes nobody reads until it lets go.
    kits::touch::TouchControls& touch = host_->Touch();
    touch.RemoveSource(&input_->Source());
    for (const auto& stick : input_->Config().joysticks)
        touch.AddJoystick(stick.name, "fps-web idle x", "fps-web idle y");
    fingers.Cancel();
    keys.reset();
    pilot_ = std::make_unique<runner::Autopilot>(*session_, runner::PilotOptions{});
    pilotFrames_ = std::clamp(framesPerStep, 1, 600);
    return true;
}

void WebFrontend::StepPilot() {
    for (int i = 0; i < pilotFrames_; ++i) {
        pilot_->Act();
        session_->Step();
        timeline_.Poll();
        const bool failed = !pilot_->Error().empty();
        if (failed) engine::Log::Error("fps-web: the autopilot stopped: " + pilot_->Error());
        if (failed || pilot_->Done() || ResultsShown()) {
            pilot_.reset();
            host_->Touch().AddSource(&input_->Source());
            input_->Configure(host_->Touch());
            return;
        }
    }
}

bool WebFrontend::ResultsShown() {
    // The complete and failed panels: the page shows them to the person, who plays on from there.
    GamePlayManager* flow = GamePlayManager::Instance().Get();
    if (!flow) return false;
    for (int panel : {1, 2})
        if (panel < flow->Panel_Refrences.Length() && flow->Panel_Refrences[panel] &&
            flow->Panel_Refrences[panel]->ActiveSelf())
            return true;
    return false;
}

bool WebFrontend::ControlsShown() {
    // The controls show in play only: the menu, the pause and results panels and ads are all tapped, and
    // a thumb's controls over their buttons would take the taps.
    if (overlay_ || host_->SceneIndex() != host::kGameplayScene) return false;
    if (GamePlayManager* flow = GamePlayManager::Instance().Get())
        for (const auto& panel : flow->Panel_Refrences)
            if (panel && panel->ActiveSelf()) return false;
    return true;
}

void WebFrontend::PlaySounds() {
    const auto& records = engine::AudioLog::Records();
    if (records.size() < soundsSeen_) soundsSeen_ = 0; // the log dropped its oldest half
    for (std::size_t i = soundsSeen_; i < records.size(); ++i)
        if (records[i].audible)
            fps_play_sound(records[i].clip.c_str(), records[i].volume * engine::AudioListener::Volume(),
                           records[i].pitch);
    soundsSeen_ = records.size();
}

void WebFrontend::SaveWhenChanged(double now) {
    // The folder's names, sizes and times: cheap to read from the in-memory file system every frame.
    std::string signature;
    if (DIR* dir = opendir(kDataDir)) {
        while (dirent* entry = readdir(dir)) {
            struct stat st {};
            const std::string path = std::string(kDataDir) + "/" + entry->d_name;
            if (entry->d_name[0] == '.' || stat(path.c_str(), &st) != 0) continue;
            signature += fmt::format("{}:{}:{};", entry->d_name, st.st_size, st.st_mtime);
        }
        closedir(dir);
    }
    if (signature != signature_) {
        signature_ = std::move(signature);
        changedAt_ = now;
    }
    if (changedAt_ >= 0 && now - changedAt_ >= kSaveDelay) {
        changedAt_ = -1;
        Save();
    }
}

std::string WebFrontend::Status() {
    engine::Engine& engine = host_->GetEngine();
    std::string player = "null", gun = "null";
    if (auto* p = engine.FindObjectOfType<kits::fps::FPSPlayer>()) {
        const engine::Vector3 at = p->transform.Position();
        const engine::Vector3 facing = p->transform.Forward();
        player = fmt::format(R"({{"at":[{:.3f},{:.3f},{:.3f}],"facing":[{:.3f},{:.3f},{:.3f}]}})", at.x, at.y, at.z,
                             facing.x, facing.y, facing.z);
    }
    if (auto* weapons = engine.FindObjectOfType<kits::fps::PlayerWeapons>()) {
        const int current = weapons->currentWeapon;
        if (current >= 0 && current < weapons->weaponOrder.Length() && weapons->weaponOrder.Items()[current])
            if (const kits::fps::WeaponBehavior* weapon = weapons->weaponOrder.Items()[current].Get())
                gun = fmt::format(R"({{"index":{},"shotsFired":{},"bulletsLeft":{}}})", current, weapon->shotsFired,
                                  weapon->bulletsLeft);
    }
    // In CSS pixels, where the page's touches land.
    const float css = static_cast<float>(1 / scale_);
    std::string controls = fmt::format(R"({{"stick":[{:.1f},{:.1f},{:.1f}],"buttons":{{)", layout_.stickCentre.x * css,
                                       layout_.stickCentre.y * css, layout_.stickRadius * css);
    const auto& buttons = input_->Config().onScreenButtons;
    for (std::size_t i = 0; i < buttons.size() && i < layout_.buttons.size(); ++i) {
        const engine::Rect& r = layout_.buttons[i];
        controls += fmt::format(R"({}"{}":[{:.1f},{:.1f}])", i ? "," : "", buttons[i].id,
                                (r.x + r.width / 2) * css, (r.y + r.height / 2) * css);
    }
    controls += "}}";
    using engine::Settings;
    status_ = fmt::format(
        R"({{"scene":{},"frames":{},"time":{:.2f},"size":[{:.0f},{:.0f},{:.3f}],"fingers":{},"piloted":{},"unsaved":{},"player":{},"gun":{},"sounds":{},"controls":{},"keys":{{"PlayGame":{},"ChapterSelected":{},"LevelSelected":{},"Coins":{},"2Unlocked":{}}}}})",
        host_->SceneIndex(), frames_, engine.GetClock().time, cssWidth_, cssHeight_, ratio_, fingers.Count(),
        pilot_ != nullptr, changedAt_ >= 0, player, gun, soundsSeen_, controls,
        Settings::GetInt("PlayGame", -1), Settings::GetInt("ChapterSelected", -1),
        Settings::GetInt("LevelSelected", -1), Settings::GetInt("Coins", -1),
        Settings::HasKey(keys::Unlocked(2)));
    return status_;
}

engine::GameObject* FindPath(std::string_view path) {
    const std::size_t slash = path.find('/');
    const std::string_view root = path.substr(0, slash);
    const std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    const engine::Scene* scene = g_frontend->Engine().ActiveScene();
    if (!scene) return nullptr;
    for (engine::GameObject* object : scene->Roots()) {
        if (object->IsDestroyed() || object->Name() != root) continue;
        if (rest.empty()) return object;
        if (engine::Transform* found = object->transform.Find(rest)) return &found->gameObject;
    }
    return nullptr;
}

std::string WebFrontend::Locate(std::string_view path) {
    const engine::GameObject* object = FindPath(path);
    if (!object || !object->ActiveInHierarchy()) return "null";
    frontend::WalkInterface(static_cast<float>(height_), items_);
    const float css = static_cast<float>(1 / scale_);
    for (const frontend::UiItem& item : items_)
        if (item.object == object)
            return fmt::format(R"({{"x":{:.1f},"y":{:.1f},"width":{:.1f},"height":{:.1f}}})",
                               (item.rect.x + item.rect.width / 2) * css, (item.rect.y + item.rect.height / 2) * css,
                               item.rect.width * css, item.rect.height * css);
    return "null";
}

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void*) {
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged) continue;
        const engine::Vector2 at = g_frontend->ToScreen(t.targetX, t.targetY);
        if (type == EMSCRIPTEN_EVENT_TOUCHSTART)
            g_frontend->fingers.Down(static_cast<int>(t.identifier), at);
        else if (type == EMSCRIPTEN_EVENT_TOUCHMOVE)
            g_frontend->fingers.Move(static_cast<int>(t.identifier), at);
        else
            g_frontend->fingers.Up(static_cast<int>(t.identifier));
    }
    return EM_TRUE;
}

// The mouse is a finger of its own id (touch ids are never negative).
constexpr int kMouseFinger = -1;

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void*) {
    const engine::Vector2 at = g_frontend->ToScreen(e->targetX, e->targetY);
    if (type == EMSCRIPTEN_EVENT_MOUSEDOWN && e->button == 0)
        g_frontend->fingers.Down(kMouseFinger, at);
    else if (type == EMSCRIPTEN_EVENT_MOUSEMOVE)
        g_frontend->fingers.Move(kMouseFinger, at);
    else if (type == EMSCRIPTEN_EVENT_MOUSEUP && e->button == 0)
        g_frontend->fingers.Up(kMouseFinger);
    return EM_TRUE;
}

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void*) {
    const engine::KeyCode key = KeyFromDom(e->code);
    if (key == engine::KeyCode::None) return EM_FALSE;
    g_frontend->keys.set(static_cast<std::size_t>(key), type == EMSCRIPTEN_EVENT_KEYDOWN);
    return EM_TRUE;
}

EM_BOOL OnBlur(int, const EmscriptenFocusEvent*, void*) {
    g_frontend->keys.reset();
    g_frontend->fingers.Cancel();
    return EM_FALSE;
}

void FrameCallback() {
    g_frontend->Frame();
}

} // namespace

extern "C" {

/// Called by the page once the stored progress is read.
EMSCRIPTEN_KEEPALIVE void fps_web_start() {
    g_frontend = new WebFrontend();
    if (!g_frontend->Start()) {
        std::puts("fps-web: the game cannot start (see the errors above)");
        return;
    }
    emscripten_set_touchstart_callback(kCanvas, nullptr, EM_TRUE, OnTouch);
    emscripten_set_touchmove_callback(kCanvas, nullptr, EM_TRUE, OnTouch);
    emscripten_set_touchend_callback(kCanvas, nullptr, EM_TRUE, OnTouch);
    emscripten_set_touchcancel_callback(kCanvas, nullptr, EM_TRUE, OnTouch);
    emscripten_set_mousedown_callback(kCanvas, nullptr, EM_TRUE, OnMouse);
    emscripten_set_mousemove_callback(kCanvas, nullptr, EM_TRUE, OnMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnMouse);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnKey);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnBlur);
    emscripten_set_main_loop(FrameCallback, 0, false);
    EM_ASM({ Module.fpsReady = true; });
}

/// Saves the data folder now (the page calls it when it is hidden).
EMSCRIPTEN_KEEPALIVE void fps_web_save() {
    if (g_frontend) g_frontend->Save();
}

EMSCRIPTEN_KEEPALIVE const char* fps_web_status() {
    static std::string status;
    status = g_frontend ? g_frontend->Status() : "null";
    return status.c_str();
}

EMSCRIPTEN_KEEPALIVE int fps_web_pilot(int framesPerStep) {
    return g_frontend && g_frontend->Pilot(framesPerStep) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE const char* fps_web_locate(const char* path) {
    static std::string where;
    where = g_frontend ? g_frontend->Locate(path) : "null";
    return where.c_str();
}

} // extern "C"

int main() {
    // The progress lives in IndexedDB: read it into /data before anything opens the store there.
    EM_ASM({
        FS.mkdir('/data');
        FS.mount(IDBFS, {}, '/data');
        FS.syncfs(true, function(err) {
            if (err) console.error('fps: stored progress cannot be read: ' + err);
            _fps_web_start();
        });
    });
    return 0;
}
