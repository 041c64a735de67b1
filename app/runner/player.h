#pragma once
// Who operates the game in a headless run: the autopilot or a script. A player acts between frames,
// through the interface (the player's clicks) and the touch controls' names, as a person would.

#include <string>

namespace runner {

class Player {
public:
    virtual ~Player() = default;
    /// Acts before the next frame.
    virtual void Act() = 0;
    /// Nothing more to do: the run may end once no mission is under way.
    virtual bool Done() const = 0;
    /// Why the player gave up (a locked level, a button that is not there); empty while all is well.
    virtual const std::string& Error() const = 0;
};

} // namespace runner
