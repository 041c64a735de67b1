#pragma once
// A scripted player (`fps play --script FILE`): a list of steps run in order, instead of the autopilot.
// The file is JSON (comments allowed), one action per step:
//
//     {"steps": [
//       {"click": "Canvas/MainPanel/Play"},          // the player's click; waits until it can be clicked
//       {"click": "Canvas/ModePanel/1", "timeout": 5},  //   (at most timeout seconds, default 10)
//       {"until": "Canvas/CompletePanel"},           // waits until the object is active (timeout as click)
//       {"wait": 1.5},                               // seconds of game time
//       {"frames": 30},                              // frames (also while the game is paused)
//       {"press": "Fire"}, {"release": "Fire"},      // touch-control buttons, by name
//       {"axis": "Joystick Move Y", "value": 1},     // a touch-control axis's raw value
//       {"stick": "Move", "value": [0, 1]}           // a joystick's position
//     ]}
//
// Each step is read as the reflected record of its kind through the checked data reader, so mistakes are
// reported with the file, the step's JSON pointer, expected and found. Waits and timeouts take 0 to 86400
// seconds, frames 0 to 100000000, axis values -10000 to 10000, stick positions -1 to 1 on each axis; a
// script holds at most 100000 steps and its file at most 1 MB. Buttons, axes and sticks must be names of
// the touch controls (content/input/touch_controls.json), and clicked or awaited objects must be in a
// scene (or be a template's objects): otherwise the run stops before the first frame (exit status 2).
// Timeouts count frames of the fixed frame time, so they also run out while the game is paused. A step
// that times out (a click whose object is not loaded or whose button never takes clicks: hidden or locked)
// ends the script with an error (exit status 2).

#include <cstddef>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/runner/player.h"
#include "platform/engine/math/math.h"
#include "platform/kits/touch/touch_config.h"

namespace runner {

class GameSession;

struct ScriptStep {
    enum class Kind { Click, Until, Wait, Frames, Press, Release, Axis, Stick };
    Kind kind = Kind::Wait;
    std::string name;   ///< object path, control or joystick name
    double seconds = 0; ///< wait length, or the timeout of click and until
    int frames = 0;
    engine::Vector2 value{0, 0}; ///< axis (x only) or stick position
    int index = 0;               ///< the step's place in the list, for messages
};

/// Reads a script; nullopt with every mistake in *error (one "file: pointer: message" line each).
std::optional<std::vector<ScriptStep>> LoadScript(const std::filesystem::path& file, std::string* error);
std::optional<std::vector<ScriptStep>> ParseScript(const std::string& text, const std::string& fileName,
                                                   std::string* error);

/// The steps naming a button, axis or stick the touch controls do not have, one line each ("script step
/// 3: unknown button \"Fier\" ..."); empty when every name is known.
std::string CheckScriptNames(const std::vector<ScriptStep>& steps, const kits::touch::TouchConfig& controls);

/// The click and until steps naming an object no scene holds, one line each ("script step 2: no object
/// Canvas/MainPanel/Ply in any scene (did you mean ...?)"); empty when every one is found. The paths come
/// from the content check: a scene object's whole path, or a template's object under a scene object (or
/// at the top), as a template made while playing would be.
std::string CheckScriptObjects(const std::vector<ScriptStep>& steps, const std::set<std::string>& scenePaths,
                               const std::set<std::string>& templatePaths);

/// Everything a script names checked against the content folder: the touch controls' buttons, axes and
/// sticks, and the objects of its scenes. The faults, one line each, or empty.
std::string CheckScriptAgainstContent(const std::vector<ScriptStep>& steps, const std::filesystem::path& contentDir);

class ScriptPlayer final : public Player {
public:
    ScriptPlayer(GameSession& session, std::vector<ScriptStep> steps);

    void Act() override;
    bool Done() const override { return next_ >= steps_.size(); }
    const std::string& Error() const override { return error_; }

private:
    GameSession& session_;
    std::vector<ScriptStep> steps_;
    std::size_t next_ = 0;
    long stepFrames_ = 0;   ///< frames spent on the current step
    double stepStart_ = -1; ///< game time the current wait began
    std::string error_;
};

} // namespace runner
