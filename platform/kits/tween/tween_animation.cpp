/*
 * Runs one designer-configured tween through the evaluation shared with the runner. The public
 * fields are copied into a TweenState once, on Start or on the first control call that needs it,
 * and from then on Update advances that state by the frame's time. Three flags steer it: created_
 * says the state is built, finished_ stops Update, and killed_ also blocks building until a rewind
 * clears it.
 */
#include "platform/kits/tween/tween_animation.h"

#include "platform/engine/core/engine.h"
#include "platform/engine/core/time.h"
#include "platform/engine/log/log.h"
#include "platform/engine/ui/graphics.h"

namespace engine {

void TweenAnimation::Start() {
    EnsureCreated();
}

void TweenAnimation::Update() {
    if (!created_ || finished_ || killed_) return;
    const float dt = ignoreTimeScale ? Time::UnscaledDeltaTime() : Time::DeltaTime();
    // Advance returns false both at the end and when the target is gone, so the lookup keeps
    // onComplete for a real end. finished_ is set before the call so that a handler may call
    // Restart without it being undone.
    if (detail::Advance(state_, dt)) return;
    finished_ = true;
    if (ObjectTable::Lookup(state_.target)) onComplete.Invoke();
}

void TweenAnimation::EnsureCreated() {
    if (created_ || killed_) return;
    Create();
    // A Play or Pause before Start builds the state here and then sets its own paused value; Start
    // finds created_ set and leaves that choice alone.
    state_.paused = !autoPlay;
}

void TweenAnimation::Create() {
    using detail::TweenProperty;
    state_ = detail::TweenState{};
    created_ = true;
    finished_ = false;
    state_.duration = duration;
    // Filled by position, so the order must match the fields of TweenSettings.
    state_.settings = TweenSettings{delay, ease, loops, loopType, ignoreTimeScale};
    state_.relative = isRelative;
    state_.to = endValueV3;
    const Component* target = &transform;
    switch (animationType) {
    case TweenAnimationType::Move:
        state_.property = TweenProperty::Position;
        break;
    case TweenAnimationType::LocalMove:
        state_.property = TweenProperty::LocalPosition;
        break;
    case TweenAnimationType::LocalRotate:
        state_.property = TweenProperty::LocalEulerAngles;
        break;
    case TweenAnimationType::Scale:
        state_.property = TweenProperty::LocalScale;
        break;
    case TweenAnimationType::Fade:
    case TweenAnimationType::FillAmount:
        state_.property =
            animationType == TweenAnimationType::Fade ? TweenProperty::Alpha : TweenProperty::FillAmount;
        // Single-number properties travel in x: an alpha of 0.5 becomes {0.5, 0, 0}.
        state_.to = Vector3{endValueFloat, 0, 0};
        target = animationType == TweenAnimationType::Fade
                     ? static_cast<const Component*>(gameObject.TryGetComponent<Graphic>())
                     : gameObject.TryGetComponent<Image>();
        break;
    case TweenAnimationType::ShakePosition:
        state_.property = shake.local ? TweenProperty::ShakeLocalPosition : TweenProperty::ShakePosition;
        state_.duration = shake.duration;
        state_.snapping = shake.snapping;
        state_.relative = false;
        detail::MakeShakePath(shake, state_.shakePath);
        break;
    }
    if (!target) {
        Log::Error("TweenAnimation on \"" + gameObject.Path() + "\" has no graphic to animate");
        // created_ stays set, so later calls neither search again nor repeat the error.
        finished_ = true;
        return;
    }
    state_.target = target->Id();
}

void TweenAnimation::Play() {
    EnsureCreated();
    if (created_) state_.paused = false;
}

void TweenAnimation::Pause() {
    EnsureCreated();
    if (created_) state_.paused = true;
}

void TweenAnimation::TogglePause() {
    // With autoPlay clear, a first toggle before Start builds it paused and so sets it playing.
    EnsureCreated();
    if (created_) state_.paused = !state_.paused;
}

void TweenAnimation::Restart() {
    Rewind();
    state_.paused = false;
}

void TweenAnimation::Rewind() {
    killed_ = false;
    if (!created_) Create();
    if (!ObjectTable::Lookup(state_.target)) return; // nothing to animate
    // The start value stays the one taken first, so a relative end does not drift on each restart.
    if (state_.began) detail::WriteProperty(state_, state_.from);
    // The object is back at its start value, so an offset still noted here would be taken off a
    // second time and shift it.
    state_.shakeApplied = Vector3{0};
    state_.elapsed = 0;
    finished_ = false;
    state_.paused = true;
}

void TweenAnimation::Complete() {
    EnsureCreated();
    if (!created_ || finished_) return;
    finished_ = true;
    if (detail::Finish(state_)) onComplete.Invoke();
}

void TweenAnimation::Kill() {
    // The state need not exist yet: killed_ keeps a later Start from building it, and finished_
    // makes IsComplete true although onComplete is not raised.
    killed_ = true;
    finished_ = true;
}

void TweenAnimation::Reflect(TypeBuilder<TweenAnimation>& t) {
    t.Field("animationType", &TweenAnimation::animationType)
        .Field("endValueV3", &TweenAnimation::endValueV3)
        .Field("endValueFloat", &TweenAnimation::endValueFloat)
        .Field("isRelative", &TweenAnimation::isRelative)
        .Field("duration", &TweenAnimation::duration)
        .Field("delay", &TweenAnimation::delay)
        .Field("ease", &TweenAnimation::ease)
        .Field("loops", &TweenAnimation::loops)
        .Field("loopType", &TweenAnimation::loopType)
        .Field("ignoreTimeScale", &TweenAnimation::ignoreTimeScale)
        .Field("autoPlay", &TweenAnimation::autoPlay)
        .Field("shake", &TweenAnimation::shake)
        .Field("onComplete", &TweenAnimation::onComplete)
        .Method("Play", &TweenAnimation::Play)
        .Method("Pause", &TweenAnimation::Pause)
        .Method("TogglePause", &TweenAnimation::TogglePause)
        .Method("Restart", &TweenAnimation::Restart)
        .Method("Rewind", &TweenAnimation::Rewind)
        .Method("Complete", &TweenAnimation::Complete)
        .Method("Kill", &TweenAnimation::Kill);
}

} // namespace engine
