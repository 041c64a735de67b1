/*
 * Turns a JSON script into a list of steps, checks the names in it against the game's content, and
 * plays it frame by frame. ParseScript and LoadScript each fill a DataFile and hand it to
 * ReadScript, which has StepReader convert the steps one by one; mistakes gather in one
 * Diagnostics object, and a single one means no list is returned. The name checks are separate
 * calls on the finished list, and ScriptPlayer does not repeat them, so they belong between
 * reading and playing. ScriptPlayer::Act then walks the list, keeping its place and the current
 * step's progress between calls.
 */
#include "app/runner/script.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>

#include "app/runner/game_session.h"
#include "app/runner/interface.h"
#include "platform/engine/scene/content_check.h"
#include "platform/engine/scene/data_file.h"
#include "platform/engine/scene/json_text.h"

namespace runner {

namespace {

// Applies to click and until steps that give no timeout of their own.
constexpr float kDefaultTimeout = 10;
/// The longest wait or timeout a step may ask for: a day of game time.
constexpr float kMaxSeconds = 86'400;
constexpr int kMaxFrames = 100'000'000;
/// An axis's raw value: a stick's is -1 to 1, a mouse's a movement, never this large.
constexpr float kMaxAxis = 10'000;
// Tested before memory is reserved for the steps, and small enough for a step's index to fit an
// int.
constexpr std::size_t kMaxSteps = 100'000;

// One record per kind of step, as the file writes it; its action key names the kind.
struct ClickStep {
    std::string click;
    float timeout = kDefaultTimeout;
    // The field names are the JSON keys. A key left out of the file keeps the member's default.
    static void Reflect(engine::TypeBuilder<ClickStep>& t) {
        t.Field("click", &ClickStep::click).Field("timeout", &ClickStep::timeout);
    }
};
// The member must be called `timeout`: StepReader::Named detects it by that name to decide whether
// the step has a time limit.
struct UntilStep {
    std::string until;
    float timeout = kDefaultTimeout;
    static void Reflect(engine::TypeBuilder<UntilStep>& t) {
        t.Field("until", &UntilStep::until).Field("timeout", &UntilStep::timeout);
    }
};
// No range is declared here; StepReader::Seconds checks the limits after the record is read.
struct WaitStep {
    float wait = 0;
    static void Reflect(engine::TypeBuilder<WaitStep>& t) { t.Field("wait", &WaitStep::wait); }
};
// The one record whose limits are declared with the field itself, so StepReader::Read adds no
// check of its own.
struct FramesStep {
    int frames = 0;
    static void Reflect(engine::TypeBuilder<FramesStep>& t) {
        t.Field("frames", &FramesStep::frames).Range(0, kMaxFrames);
    }
};
struct PressStep {
    std::string press;
    static void Reflect(engine::TypeBuilder<PressStep>& t) { t.Field("press", &PressStep::press); }
};
struct ReleaseStep {
    std::string release;
    static void Reflect(engine::TypeBuilder<ReleaseStep>& t) { t.Field("release", &ReleaseStep::release); }
};
// An omitted `value` looks the same as a written 0 once read, so StepReader::ValueGiven asks the
// file whether the key was there.
struct AxisStep {
    std::string axis;
    float value = 0;
    static void Reflect(engine::TypeBuilder<AxisStep>& t) {
        t.Field("axis", &AxisStep::axis).Field("value", &AxisStep::value);
    }
};
struct StickStep {
    std::string stick;
    engine::Vector2 value{0, 0};
    static void Reflect(engine::TypeBuilder<StickStep>& t) {
        t.Field("stick", &StickStep::stick).Field("value", &StickStep::value);
    }
};

// ReadScript calls this before the first step is read, on every script and not just once per
// process.
void RegisterScriptTypes() {
    engine::RegisterRecord<ClickStep>("ClickStep");
    engine::RegisterRecord<UntilStep>("UntilStep");
    engine::RegisterRecord<WaitStep>("WaitStep");
    engine::RegisterRecord<FramesStep>("FramesStep");
    engine::RegisterRecord<PressStep>("PressStep");
    engine::RegisterRecord<ReleaseStep>("ReleaseStep");
    engine::RegisterRecord<AxisStep>("AxisStep");
    engine::RegisterRecord<StickStep>("StickStep");
}

// The order must match ScriptStep::Kind, because StepReader::Named uses the kind as an index:
// Press is 4, and entry 4 is "press". A new kind needs its place in both.
constexpr std::array<std::string_view, 8> kActions{"click", "until", "wait",  "frames",
                                                   "press", "release", "axis", "stick"};

// Converts one step object at a time. `where_` holds the JSON pointer of the step in hand, and the
// helpers below append to it to report the exact field.
class StepReader {
public:
    explicit StepReader(engine::DataFile& file) : file_(file) {}

    // Returns false once a mistake is recorded in the file's diagnostics. `step` may be partly
    // filled by then, so the caller must drop it.
    bool Read(const std::string& where, ScriptStep& step) {
        if (!file_.IsObject(where)) {
            file_.Error(where, fmt::format("expected a step object such as {{\"click\": \"Path\"}}, found {}",
                                           file_.Describe(where)));
            return false;
        }
        // Only action keys are collected; `timeout` and `value` do not count towards the one
        // allowed. A step with both "press" and "axis" collects two and is refused, and one with
        // just "timeout" collects none.
        std::vector<std::string> actions;
        for (const std::string& key : file_.Keys(where))
            if (std::find(kActions.begin(), kActions.end(), key) != kActions.end()) actions.push_back(key);
        if (actions.size() != 1) {
            file_.Error(where, actions.empty()
                                   ? std::string("unknown step: expected one of click, until, wait, frames, "
                                                 "press, release, axis or stick")
                                   : fmt::format("a step does one thing: found both \"{}\" and \"{}\"",
                                                 actions[0], actions[1]));
            return false;
        }
        // Must be set before any helper runs, since they build their error pointers from it.
        where_ = where;
        const std::string& action = actions[0];
        if (action == "click") return Named<ClickStep>(step, ScriptStep::Kind::Click, &ClickStep::click);
        if (action == "until") return Named<UntilStep>(step, ScriptStep::Kind::Until, &UntilStep::until);
        if (action == "press") return Named<PressStep>(step, ScriptStep::Kind::Press, &PressStep::press);
        if (action == "release")
            return Named<ReleaseStep>(step, ScriptStep::Kind::Release, &ReleaseStep::release);
        if (action == "wait") {
            WaitStep w;
            if (!file_.Read(where, w) || !Seconds("wait", w.wait)) return false;
            step.kind = ScriptStep::Kind::Wait;
            step.seconds = w.wait;
            return true;
        }
        if (action == "frames") {
            FramesStep f;
            if (!file_.Read(where, f)) return false;
            step.kind = ScriptStep::Kind::Frames;
            step.frames = f.frames;
            return true;
        }
        if (action == "axis") {
            AxisStep a;
            // The order matters: the record is read first, and the presence of `value` is tested
            // before its range, because the default 0 would pass the range check.
            if (!file_.Read(where, a) || !NameGiven("axis", a.axis) || !ValueGiven("axis", "a number") ||
                !Within("value", a.value, kMaxAxis))
                return false;
            step.kind = ScriptStep::Kind::Axis;
            step.name = a.axis;
            // An axis has one number, kept in x; Act reads only that half.
            step.value = {a.value, 0};
            return true;
        }
        // Only "stick" is left here: the single collected key came from kActions and the other
        // seven have returned. Each coordinate is checked alone, so [1, 1] is accepted, and a bad
        // y in step 3 is reported at /steps/3/value/1.
        StickStep st;
        if (!file_.Read(where, st) || !NameGiven("stick", st.stick) || !ValueGiven("stick", "[x, y]") ||
            !Within("value/0", st.value.x, 1) || !Within("value/1", st.value.y, 1))
            return false;
        step.kind = ScriptStep::Kind::Stick;
        step.name = st.stick;
        step.value = st.value;
        return true;
    }

private:
    // Shared by the four kinds whose main content is a name. The member pointer picks the record's
    // name field, and `kind` gives the key for messages.
    template <class Step>
    bool Named(ScriptStep& step, ScriptStep::Kind kind, std::string Step::*name) {
        Step s;
        if (!file_.Read(where_, s)) return false;
        const std::string key = kActions[static_cast<std::size_t>(kind)].data();
        if (!NameGiven(key.c_str(), s.*name)) return false;
        step.kind = kind;
        step.name = s.*name;
        // Compiled in only for records with a timeout, click and until; press and release leave
        // `step.seconds` at 0.
        if constexpr (requires { s.timeout; }) {
            if (!Seconds("timeout", s.timeout)) return false;
            step.seconds = s.timeout;
        }
        return true;
    }
    bool NameGiven(const char* key, const std::string& name) {
        if (!name.empty()) return true;
        file_.Error(where_ + "/" + key, fmt::format("\"{}\" takes a non-empty name", key));
        return false;
    }
    // Looks in the file rather than the record, where a missing value has already become zero.
    bool ValueGiven(const char* key, const char* what) {
        if (file_.Has(where_ + "/value")) return true;
        file_.Error(where_, fmt::format("\"{}\" needs a \"value\" of {}", key, what));
        return false;
    }
    // Both ends are allowed. Written as a test for being inside the range, so NaN, which fails
    // every comparison, is refused too.
    bool Within(const char* key, float value, float limit) {
        if (value >= -limit && value <= limit) return true;
        file_.Error(where_ + "/" + key,
                    fmt::format("\"value\" takes numbers from {} to {}, found {}", -limit, limit, value));
        return false;
    }
    // Accepts 0 and 86400 themselves, and refuses NaN for the same reason as Within.
    bool Seconds(const char* key, float seconds) {
        if (seconds >= 0 && seconds <= kMaxSeconds) return true;
        file_.Error(where_ + "/" + key,
                    fmt::format("\"{}\" takes seconds from 0 to {}, found {}", key, kMaxSeconds, seconds));
        return false;
    }

    engine::DataFile& file_;
    std::string where_;
};

// `diag` must be the object that `file` was built with, since the text for *error is taken from
// it.
std::optional<std::vector<ScriptStep>> ReadScript(engine::DataFile& file, const engine::Diagnostics& diag,
                                                  std::string* error) {
    auto fail = [&]() -> std::optional<std::vector<ScriptStep>> {
        // The caller may pass null when it does not want the messages. One trailing newline is
        // dropped so the text can be printed as a line.
        if (error) {
            *error = diag.ToString();
            if (!error->empty() && error->back() == '\n') error->pop_back();
        }
        return std::nullopt;
    };
    if (file.Failed()) return fail();
    RegisterScriptTypes();
    // A negative ListSize is treated as "no such list"; an empty list gives 0 and is accepted,
    // producing a script that is done at once.
    if (!file.IsObject("") || file.ListSize("/steps") < 0) {
        file.Error("", fmt::format("expected an object with a \"steps\" list, found {}", file.Describe("")));
        return fail();
    }
    file.CheckKeys("", {"steps"});
    const auto count = static_cast<std::size_t>(file.ListSize("/steps"));
    if (count > kMaxSteps) {
        file.Error("/steps", fmt::format("a script holds at most {} steps, found {}", kMaxSteps, count));
        return fail();
    }
    std::vector<ScriptStep> steps;
    steps.reserve(count);
    StepReader reader(file);
    for (std::size_t i = 0; i < count; ++i) {
        ScriptStep step;
        // Counted from 0, so a message about step 3 and the pointer /steps/3 mean the same step.
        step.index = static_cast<int>(i);
        // A bad step is skipped and reading goes on, so one attempt reports the mistakes of all
        // the steps.
        if (reader.Read(fmt::format("/steps/{}", i), step)) steps.push_back(std::move(step));
    }
    // Without this test a script with mistakes would be returned with its bad steps silently
    // missing.
    if (file.Failed()) return fail();
    return steps;
}

bool Known(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

} // namespace

// `fileName` only labels the messages; the script itself comes from `text`.
std::optional<std::vector<ScriptStep>> ParseScript(const std::string& text, const std::string& fileName,
                                                   std::string* error) {
    engine::Diagnostics diag;
    engine::DataFile file(fileName, diag);
    file.Parse(text);
    return ReadScript(file, diag, error);
}

std::optional<std::vector<ScriptStep>> LoadScript(const std::filesystem::path& path, std::string* error) {
    engine::Diagnostics diag;
    engine::DataFile file(path.string(), diag);
    file.Load(path, engine::kScriptFile);
    return ReadScript(file, diag, error);
}

std::string CheckScriptNames(const std::vector<ScriptStep>& steps, const kits::touch::TouchConfig& controls) {
    std::vector<std::string> buttons, axes, sticks;
    for (const auto& b : controls.buttons)
        buttons.push_back(b.name);
    for (const auto& a : controls.axes)
        axes.push_back(a.name);
    // A joystick adds three names: its own for stick steps and its two axes for axis steps, so a
    // script can drive one direction alone.
    for (const auto& j : controls.joysticks) {
        sticks.push_back(j.name);
        axes.push_back(j.xAxis);
        axes.push_back(j.yAxis);
    }
    std::vector<std::string> problems;
    for (const ScriptStep& step : steps) {
        // Stays null when the name is known or the step names no control (click, until, wait,
        // frames), and then nothing is reported.
        const char* what = nullptr;
        switch (step.kind) {
        case ScriptStep::Kind::Press:
        case ScriptStep::Kind::Release:
            if (!Known(buttons, step.name)) what = "button";
            break;
        case ScriptStep::Kind::Axis:
            if (!Known(axes, step.name)) what = "axis";
            break;
        case ScriptStep::Kind::Stick:
            if (!Known(sticks, step.name)) what = "stick";
            break;
        default:
            break;
        }
        if (what)
            problems.push_back(fmt::format("script step {}: unknown {} \"{}\" (not in the touch controls)",
                                           step.index, what, engine::EchoName(step.name)));
    }
    std::string out;
    for (const std::string& p : problems)
        out += (out.empty() ? "" : "\n") + p;
    return out;
}

// Tests only click and until steps, whose names are object paths. A wrong path does not stop the
// loop, so each one gets its line.
std::string CheckScriptObjects(const std::vector<ScriptStep>& steps, const std::set<std::string>& scenePaths,
                               const std::set<std::string>& templatePaths) {
    auto known = [&](const std::string& path) {
        if (scenePaths.count(path) || templatePaths.count(path)) return true;
        // Tries each slash as the point where a template's object hangs under a scene object.
        // "Canvas/List/Row" is tried as "Canvas" with "List/Row", then "Canvas/List" with "Row";
        // the left part must be a scene path and the right a template path.
        for (std::size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1))
            if (scenePaths.count(path.substr(0, slash)) && templatePaths.count(path.substr(slash + 1))) return true;
        return false;
    };
    // These views point into `scenePaths` and are used only during this call. Template paths are
    // not offered as suggestions.
    std::vector<std::string_view> candidates(scenePaths.begin(), scenePaths.end());
    std::string out;
    for (const ScriptStep& step : steps) {
        if (step.kind != ScriptStep::Kind::Click && step.kind != ScriptStep::Kind::Until) continue;
        if (known(step.name)) continue;
        out += fmt::format("{}script step {}: no object {} in any scene{}", out.empty() ? "" : "\n", step.index,
                           engine::EchoName(step.name), engine::scene_detail::Suggestion(step.name, candidates));
    }
    return out;
}

std::string CheckScriptAgainstContent(const std::vector<ScriptStep>& steps, const std::filesystem::path& contentDir) {
    // Names the touch controls do not have would be written and never read; an object no scene has would
    // be waited for until its timeout. Say so before the first frame.
    kits::touch::TouchConfig controls;
    engine::Diagnostics diag;
    // If the touch controls cannot be read, their diagnostics are returned alone and the object
    // paths are not checked.
    if (!kits::touch::ReadTouchConfigFile(contentDir / kits::touch::kTouchControlsInContent, controls, diag)) {
        std::string text = diag.ToString();
        if (!text.empty() && text.back() == '\n') text.pop_back();
        return text;
    }
    std::string out = CheckScriptNames(steps, controls);
    const engine::ContentCheck content = engine::CheckContent(contentDir);
    // Added to the control faults rather than replacing them, so both kinds are seen together.
    if (std::string objects = CheckScriptObjects(steps, content.objectPaths, content.templatePaths);
        !objects.empty())
        out += (out.empty() ? "" : "\n") + objects;
    return out;
}

// Keeps a reference to the session, which must outlive the player, and takes the steps over as
// they are.
ScriptPlayer::ScriptPlayer(GameSession& session, std::vector<ScriptStep> steps)
    : session_(session), steps_(std::move(steps)) {}

// Called once before each frame. Within the switch, `return` ends the turn and lets a frame run,
// `continue` goes on to the next step after advancing, and `break` leads to the advance() at the
// bottom.
void ScriptPlayer::Act() {
    // Steps that take no time run together before the same frame.
    while (error_.empty() && next_ < steps_.size()) {
        const ScriptStep& step = steps_[next_];
        // Resets both progress counters along with the move; otherwise the next step would inherit
        // the time this one had used.
        auto advance = [&] {
            ++next_;
            stepFrames_ = 0;
            stepStart_ = -1;
        };
        // Counts frames rather than reading the clock, with a small allowance for rounding. A
        // timeout of 0 still gives two tries: at the first, 0 frames is not over the limit; at the
        // second, one frame is.
        auto timedOut = [&] { return stepFrames_ * kFrameSeconds > step.seconds + 1e-9; };
        switch (step.kind) {
        case ScriptStep::Kind::Click: {
            // Looked up again on every call, so a button that appears later is found and no
            // pointer is kept between frames.
            engine::Button* button = FindButton(step.name);
            if (CanClick(button) && button->Click()) {
                advance();
                return; // a click is a person's action: one per frame
            }
            // Tested after the attempt, so a click that succeeds at the last moment still counts.
            if (timedOut()) {
                // FindPath tells a missing object from one that is there but cannot be clicked.
                // Setting error_ stops the loop for good, but next_ stays put, so Done() remains
                // false and the run has to look at Error() as well.
                error_ = FindPath(step.name)
                             ? fmt::format("script step {}: no clickable button {} within {:g} s", step.index,
                                           engine::EchoName(step.name), static_cast<float>(step.seconds))
                             : fmt::format("script step {}: no object {} within {:g} s", step.index,
                                           engine::EchoName(step.name), static_cast<float>(step.seconds));
                return;
            }
            ++stepFrames_;
            return;
        }
        case ScriptStep::Kind::Until: {
            engine::GameObject* object = FindPath(step.name);
            // An object that exists but is inactive, itself or through a parent, is still waited
            // for. Once it is active, the next step runs before this same frame.
            if (object && object->ActiveInHierarchy()) {
                advance();
                continue;
            }
            if (timedOut()) {
                error_ = fmt::format("script step {}: {} {} within {:g} s", step.index,
                                     engine::EchoName(step.name), object ? "not active" : "no such object",
                                     static_cast<float>(step.seconds));
                return;
            }
            ++stepFrames_;
            return;
        }
        case ScriptStep::Kind::Wait: {
            double now = session_.GetEngine().GetClock().time;
            // A negative start means the wait has not begun, so the time is taken when the step is
            // first reached, not when the script starts.
            if (stepStart_ < 0) stepStart_ = now;
            // The tiny allowance keeps rounding in the clock from costing an extra frame. A wait
            // of 0 passes at once.
            if (now - stepStart_ + 1e-9 >= step.seconds) {
                advance();
                continue;
            }
            return;
        }
        case ScriptStep::Kind::Frames:
            // For 30 frames, the calls with the counter at 0 to 29 return and let a frame run, and
            // the next one moves on.
            if (stepFrames_ >= step.frames) {
                advance();
                continue;
            }
            ++stepFrames_;
            return;
        case ScriptStep::Kind::Press:
            // Takes no time, so a press directly followed by its release is written and undone
            // before the same frame. A frames or wait step between them lets the game run with the
            // button down.
            session_.Touch().WriteButton(step.name, true);
            break;
        case ScriptStep::Kind::Release:
            session_.Touch().WriteButton(step.name, false);
            break;
        case ScriptStep::Kind::Axis:
            session_.Touch().WriteAxis(step.name, step.value.x);
            break;
        case ScriptStep::Kind::Stick:
            session_.Touch().WriteStick(step.name, step.value);
            break;
        }
        // Reached by the four steps that write to the touch controls; the loop then goes straight
        // on to the next step.
        advance();
    }
}

} // namespace runner
