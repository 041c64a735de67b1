/*
 * Turns a JSON script into a list of steps and plays them against a running session, one call to
 * Act before each frame. Loading is all or nothing: the first step that cannot be read discards
 * the list and gives a message naming its place. While playing, a cursor moves through the list;
 * each call either stays on a step that is still waiting or runs on through steps that take no
 * time. The frame count and start time belong to the current step and are reset whenever the
 * cursor moves. An error stops the cursor for good, so the player then never counts as done.
 */
#include "app/runner/script.h"

#include <fmt/format.h>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "app/runner/game_session.h"
#include "app/runner/interface.h"

namespace runner {

using Json = nlohmann::json;

namespace {

constexpr double kDefaultTimeout = 10;

/// The member, or null when absent (a const json's operator[] must not be asked for a missing key).
const Json& At(const Json& object, const char* key) {
    // Static because a reference to it is returned. A missing member reads as null and fails every
    // type check below, so absent and wrongly typed members share one error path.
    static const Json none;
    auto it = object.find(key);
    return it == object.end() ? none : *it;
}

// Fills step from one list item, or returns false with the reason in why. The action keys are
// tried in the order below and the first one present decides the kind, so an object with both
// "click" and "wait" is a click and its "wait" is ignored.
bool ReadStep(const Json& item, ScriptStep& step, std::string& why) {
    if (!item.is_object()) {
        why = "a step is an object";
        return false;
    }
    auto text = [&](const char* key) -> bool {
        if (!At(item, key).is_string()) {
            why = fmt::format("\"{}\" takes a string", key);
            return false;
        }
        step.name = At(item, key).get<std::string>();
        return true;
    };
    auto number = [&](const char* key, double fallback, double& out) -> bool {
        if (!item.contains(key)) {
            out = fallback;
            return true;
        }
        // The type test must come first: get throws on a value that is not a number, and this
        // parser reports errors through why instead.
        if (!At(item, key).is_number() || At(item, key).get<double>() < 0) {
            why = fmt::format("\"{}\" takes a number of at least 0", key);
            return false;
        }
        out = At(item, key).get<double>();
        return true;
    };
    if (item.contains("click")) {
        step.kind = ScriptStep::Kind::Click;
        return text("click") && number("timeout", kDefaultTimeout, step.seconds);
    }
    if (item.contains("until")) {
        step.kind = ScriptStep::Kind::Until;
        return text("until") && number("timeout", kDefaultTimeout, step.seconds);
    }
    if (item.contains("wait")) {
        step.kind = ScriptStep::Kind::Wait;
        return number("wait", 0, step.seconds);
    }
    if (item.contains("frames")) {
        step.kind = ScriptStep::Kind::Frames;
        // Read as long so the upper limit can be tested before the value is narrowed to int. A
        // value written as 30.0 is refused, since JSON parsing makes it a floating-point number.
        if (!At(item, "frames").is_number_integer() || At(item, "frames").get<long>() < 0 ||
            At(item, "frames").get<long>() > 100'000'000) {
            why = "\"frames\" takes a whole number of at least 0";
            return false;
        }
        step.frames = At(item, "frames").get<int>();
        return true;
    }
    if (item.contains("press")) {
        step.kind = ScriptStep::Kind::Press;
        return text("press");
    }
    if (item.contains("release")) {
        step.kind = ScriptStep::Kind::Release;
        return text("release");
    }
    if (item.contains("axis")) {
        step.kind = ScriptStep::Kind::Axis;
        if (!text("axis")) return false;
        if (!At(item, "value").is_number()) {
            why = "\"axis\" needs a number \"value\"";
            return false;
        }
        step.value.x = At(item, "value").get<float>();
        return true;
    }
    if (item.contains("stick")) {
        step.kind = ScriptStep::Kind::Stick;
        if (!text("stick")) return false;
        const Json& v = At(item, "value");
        // The size is checked before the elements are read, because indexing a const JSON array
        // past its end is undefined.
        if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) {
            why = "\"stick\" needs a \"value\" of [x, y]";
            return false;
        }
        step.value = {v[0].get<float>(), v[1].get<float>()};
        return true;
    }
    why = "unknown step (click, until, wait, frames, press, release, axis or stick)";
    return false;
}

} // namespace

std::optional<std::vector<ScriptStep>> ParseScript(const std::string& text, const std::string& fileName,
                                                   std::string* error) {
    // The last two arguments turn exceptions off and allow comments. Bad JSON therefore comes back
    // as a discarded value, which must be tested before anything else is asked of root.
    Json root = Json::parse(text, nullptr, false, true);
    auto fail = [&](std::string why) -> std::optional<std::vector<ScriptStep>> {
        if (error) *error = fileName + ": " + why;
        return std::nullopt;
    };
    if (root.is_discarded()) return fail("not valid JSON");
    if (!root.is_object() || !root.contains("steps") || !root["steps"].is_array())
        return fail("expected an object with a \"steps\" list");
    std::vector<ScriptStep> steps;
    for (std::size_t i = 0; i < root["steps"].size(); ++i) {
        ScriptStep step;
        step.index = static_cast<int>(i);
        std::string why;
        // Positions count from zero, both in the message and in step.index: /steps/2 is the third
        // step.
        if (!ReadStep(root["steps"][i], step, why)) return fail(fmt::format("/steps/{}: {}", i, why));
        steps.push_back(std::move(step));
    }
    return steps;
}

std::optional<std::vector<ScriptStep>> LoadScript(const std::filesystem::path& file, std::string* error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        if (error) *error = fmt::format("{}: cannot read the script", file.string());
        return std::nullopt;
    }
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return ParseScript(text, file.string(), error);
}

ScriptPlayer::ScriptPlayer(GameSession& session, std::vector<ScriptStep> steps)
    : session_(session), steps_(std::move(steps)) {}

void ScriptPlayer::Act() {
    // Steps that take no time run together before the same frame.
    while (error_.empty() && next_ < steps_.size()) {
        const ScriptStep& step = steps_[next_];
        // Both counters must be reset with the cursor, or the next step would inherit this one's
        // waiting time. A start of -1 means that no wait has begun.
        auto advance = [&] {
            ++next_;
            stepFrames_ = 0;
            stepStart_ = -1;
        };
        // The small margin keeps rounding from ending a step one frame early. If a frame lasted
        // 0.02 s, a timeout of 1 s would still hold at 50 frames and run out at 51.
        auto timedOut = [&] { return stepFrames_ * kFrameSeconds > step.seconds + 1e-9; };
        switch (step.kind) {
        case ScriptStep::Kind::Click: {
            engine::Button* button = FindButton(step.name);
            // The click is tried before the timeout is looked at, so a button that becomes ready
            // on the last frame still counts. Even a timeout of 0 gets two tries: the first call
            // compares 0 frames and waits, the second compares one frame and gives up.
            if (CanClick(button) && button->Click()) {
                advance();
                return; // a click is a person's action: one per frame
            }
            if (timedOut()) {
                error_ = fmt::format("script step {}: no clickable button {} within {} s", step.index,
                                     step.name, step.seconds);
                return;
            }
            ++stepFrames_;
            return;
        }
        case ScriptStep::Kind::Until: {
            engine::GameObject* object = FindPath(step.name);
            if (object && object->ActiveInHierarchy()) {
                advance();
                continue;
            }
            if (timedOut()) {
                error_ = fmt::format("script step {}: {} not active within {} s", step.index, step.name,
                                     step.seconds);
                return;
            }
            ++stepFrames_;
            return;
        }
        case ScriptStep::Kind::Wait: {
            double now = session_.GetEngine().GetClock().time;
            // The wait is measured from the first call that reaches this step, not from the end of
            // the previous one's frame count. A wait of 0 passes in the same call. There is no
            // timeout here: the step lasts until game time has moved far enough.
            if (stepStart_ < 0) stepStart_ = now;
            if (now - stepStart_ + 1e-9 >= step.seconds) {
                advance();
                continue;
            }
            return;
        }
        case ScriptStep::Kind::Frames:
            // With frames at 30, thirty calls return here and let a frame run; the thirty-first
            // moves on and starts the next step before its own frame.
            if (stepFrames_ >= step.frames) {
                advance();
                continue;
            }
            ++stepFrames_;
            return;
        case ScriptStep::Kind::Press:
            // No frame runs between this and the next instant step. A press followed directly by
            // its release is over before the game steps, so a script needs a "frames" or "wait"
            // step between them.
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
        // Reached only by the four control steps; the waiting kinds above return or continue by
        // themselves.
        advance();
    }
}

} // namespace runner
