/*
 * Plays queued control changes into TouchControls, each tagged with the feed count at which it is
 * due. The builder calls only append a closure at nextFrame_ or move that mark on; nothing reaches
 * the controls until Feed runs. Since the mark never moves back, the queue stays in frame order
 * and Feed need only look at its front.
 */
#include "platform/kits/touch/scripted_source.h"

#include <algorithm>

namespace kits::touch {

void ScriptedSource::Feed(TouchControls& controls) {
    // The count rises after the due steps run, so the first feed is number 0: Hold("Fire", 3)
    // presses in feed 0 and releases in feed 3.
    while (!queue_.empty() && queue_.front().frame <= fed_) {
        queue_.front().apply(controls);
        queue_.pop_front();
    }
    ++fed_;
}

ScriptedSource& ScriptedSource::Add(std::function<void(TouchControls&)> apply) {
    // A script extended after frames went by starts at the next frame, not in the past.
    nextFrame_ = std::max(nextFrame_, fed_);
    queue_.push_back({nextFrame_, std::move(apply)});
    return *this;
}

ScriptedSource& ScriptedSource::Press(std::string button) {
    return Add([b = std::move(button)](TouchControls& c) { c.WriteButton(b, true); });
}

ScriptedSource& ScriptedSource::Release(std::string button) {
    return Add([b = std::move(button)](TouchControls& c) { c.WriteButton(b, false); });
}

ScriptedSource& ScriptedSource::Hold(std::string button, int frames) {
    std::string copy = button;
    return Press(std::move(button)).Wait(frames).Release(std::move(copy));
}

ScriptedSource& ScriptedSource::SetAxis(std::string axis, float raw) {
    return Add([a = std::move(axis), raw](TouchControls& c) { c.WriteAxis(a, raw); });
}

ScriptedSource& ScriptedSource::MoveStick(std::string joystick, engine::Vector2 position) {
    return Add([j = std::move(joystick), position](TouchControls& c) { c.WriteStick(j, position); });
}

ScriptedSource& ScriptedSource::Wait(int frames) {
    // Counts below 1 act as 1, so Hold never puts its press and release in the same feed.
    nextFrame_ = std::max(nextFrame_, fed_) + std::max(frames, 1);
    return *this;
}

} // namespace kits::touch
