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
// Timeouts count frames of the fixed frame time, so they also run out while the game is paused. A step
// that times out (a click whose button never takes clicks: missing, hidden or locked) ends the script with
// an error (exit status 2).

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/runner/player.h"
#include "platform/engine/math/math.h"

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

/// Reads a script; nullopt with the reason in *error.
std::optional<std::vector<ScriptStep>> LoadScript(const std::filesystem::path& file, std::string* error);
std::optional<std::vector<ScriptStep>> ParseScript(const std::string& text, const std::string& fileName,
                                                   std::string* error);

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
