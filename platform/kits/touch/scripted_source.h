#pragma once
// Scripted input for tests and the headless runner. Changes are queued; all changes up to the next Wait
// apply in one frame, and Wait(n) lets n frames begin before the changes after it:
//
//     script.Press("Fire").Wait(3).Release("Fire");   // held for three frames, released in the fourth
//
// Unlike the engine's ScriptedInput the controls keep their state; this only writes changes.

#include <deque>
#include <functional>
#include <string>

#include "platform/kits/touch/touch_controls.h"

namespace kits::touch {

class ScriptedSource final : public InputSource {
public:
    void Feed(TouchControls& controls) override;

    ScriptedSource& Press(std::string button);
    ScriptedSource& Release(std::string button);
    /// Press, held for this many frames, then released.
    ScriptedSource& Hold(std::string button, int frames);
    ScriptedSource& SetAxis(std::string axis, float raw);
    ScriptedSource& MoveStick(std::string joystick, engine::Vector2 position);
    /// The changes after this one apply this many frames later (at least one).
    ScriptedSource& Wait(int frames);
    /// Nothing left to apply.
    bool Idle() const { return queue_.empty(); }

private:
    struct Step {
        long frame = 0; ///< the feed count at which it applies
        std::function<void(TouchControls&)> apply;
    };
    ScriptedSource& Add(std::function<void(TouchControls&)> apply);

    std::deque<Step> queue_;
    long fed_ = 0;       ///< frames fed so far
    long nextFrame_ = 0; ///< where the next queued change lands
};

} // namespace kits::touch
