#pragma once
// TweenAnimation: a tween laid out by designers on an object, of its own placement or of a graphic on it.
// It plays at start unless autoPlay is clear; Play, Pause and TogglePause are bound in scenes (tutorial
// steps). It runs in its own Update, so it waits while the object is inactive.

#include "platform/engine/core/scene_event.h"
#include "platform/kits/tween/tween.h"

namespace engine {

/// What a TweenAnimation drives: the end value is endValueV3 for placements, endValueFloat for the rest.
enum class TweenAnimationType { Move, LocalMove, LocalRotate, Scale, Fade, FillAmount, ShakePosition };

class TweenAnimation : public Behaviour {
public:
    TweenAnimationType animationType = TweenAnimationType::LocalMove;
    Vector3 endValueV3{0};
    /// Fade: the alpha; FillAmount: the fill.
    float endValueFloat = 0;
    /// The end value is added to the start value.
    bool isRelative = false;
    float duration = 1;
    float delay = 0;
    Ease ease = Ease::OutQuad;
    /// -1 repeats for ever.
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    /// Runs in real time, through pauses.
    bool ignoreTimeScale = false;
    bool autoPlay = true;
    /// ShakePosition only; its duration wins over `duration`.
    ShakeSettings shake;
    /// Raised once when it reaches its end (not when killed).
    SceneEvent onComplete;

    void Start() override;
    void Update() override;

    /// Plays it from where it is; a completed or killed one stays as it is.
    void Play();
    void Pause();
    void TogglePause();
    /// Back to the start value and playing again, also after it completed.
    void Restart();
    /// Back to the start value, paused.
    void Rewind();
    /// Jumps to the end value and raises onComplete.
    void Complete();
    /// Stops it where it is, for good (Restart brings it back).
    void Kill();

    bool IsPlaying() const { return created_ && !finished_ && !state_.paused; }
    bool IsComplete() const { return finished_; }

    static void Reflect(TypeBuilder<TweenAnimation>& t);

private:
    void EnsureCreated();
    void Create();

    detail::TweenState state_;
    bool created_ = false;
    bool finished_ = false;
    bool killed_ = false;
};

} // namespace engine
