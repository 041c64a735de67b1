#pragma once
// Tweens: a value of an object driven from where it is to an end value over a duration, and position
// shakes. Each tween lives in a TweenRunner on its target's object (added on the first tween), which
// advances it in its Update (README.md has the rules):
//   - game time by default, so the time scale applies and a paused game holds it; real time when
//     created with `unscaled`;
//   - a tween waits while its object is inactive and ends quietly, without a trace, once its target is
//     destroyed;
//   - the start value is taken when the tween begins (after its delay).
//
// Contents: settings records, handles, the Tween facade, the runner, the evaluation shared with
// TweenAnimation.

#include <cstdint>
#include <vector>

#include "platform/engine/core/component.h"
#include "platform/engine/core/reflection.h"
#include "platform/engine/math/math.h"

namespace engine {

class Image;
class Graphic;
class Transform;

/// The curve from start to end; OutQuad is the default, as in the usual tweening libraries.
enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine
};
/// Restart jumps back to the start value at each loop; Yoyo runs every other loop backwards.
enum class LoopType { Restart, Yoyo };

/// The curve's value at t in 0..1 (0 at 0, 1 at 1).
float EaseValue(Ease ease, float t);

/// How a tween runs (plain record; every field has its default here).
struct TweenSettings {
    /// Seconds before it starts, in the tween's own clock.
    float delay = 0;
    Ease ease = Ease::OutQuad;
    /// Runs of the tween; -1 repeats for ever.
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    /// Advances in real time, through pauses and slow motion.
    bool unscaled = false;

    static void Reflect(TypeBuilder<TweenSettings>& t);
};

/// A position shake around the place the object had when the shake began.
struct ShakeSettings {
    float duration = 1;
    /// Largest offset, in metres.
    float strength = 1;
    /// Direction changes per second.
    int vibrato = 10;
    /// Degrees, 0 to 180, by which each new direction may turn away from straight back.
    float randomness = 90;
    /// Positions are rounded to whole units.
    bool snapping = false;
    /// Offsets shrink to nothing by the end; otherwise they keep their strength until the last step.
    bool fadeOut = true;
    /// Shakes the local position (the offset follows the parent) rather than the world position.
    bool local = false;

    static void Reflect(TypeBuilder<ShakeSettings>& t);
};

/// Names one tween; empty (0) when none. Safe to keep after the tween or its object is gone.
struct TweenHandle {
    ObjectId runner;
    std::uint32_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const TweenHandle&) const = default;
};

namespace detail {

enum class TweenProperty : std::uint8_t {
    FillAmount,
    Position,
    LocalPosition,
    LocalEulerAngles,
    LocalScale,
    Alpha,
    ShakePosition,
    ShakeLocalPosition
};

/// One tween's state; shared by the runner and TweenAnimation.
struct TweenState {
    std::uint32_t id = 0;
    TweenProperty property = TweenProperty::FillAmount;
    ObjectId target; ///< the Image, Graphic or Transform
    float duration = 0;
    TweenSettings settings;
    Vector3 to{0};
    Vector3 from{0};       ///< taken when it begins
    bool relative = false; ///< `to` is added to the start value
    bool began = false;
    bool paused = false;
    bool snapping = false;
    float elapsed = 0;              ///< seconds in its own clock, delay included
    std::vector<Vector3> shakePath; ///< shake offsets at equal steps; the last is zero
    /// A shake's offset as last written: taken off again before the next, so a shake rides on whatever
    /// else moves the target (a tank's turret on its driving hull) instead of pinning it where it began.
    Vector3 shakeApplied{0};
};

/// The value the property has on the target now; false when the target is gone.
bool ReadProperty(const TweenState& t, Vector3& out);
/// False when the target is gone.
bool WriteProperty(const TweenState& t, Vector3 value);
/// Takes the start value (and makes a relative end absolute).
bool Begin(TweenState& t);
/// Moves it on by dt in its own clock and applies the value; false once it has ended or its target is gone.
bool Advance(TweenState& t, float dt);
/// Puts it at its last value; false when its target is gone.
bool Finish(TweenState& t);
/// The offsets of a shake, drawn from the engine's random source, into `path` (its storage reused).
void MakeShakePath(const ShakeSettings& shake, std::vector<Vector3>& path);

} // namespace detail

/// The tweens of one object; added by the Tween functions, not by designers.
class TweenRunner : public Behaviour {
public:
    TweenRunner() = default;
    /// A copied object starts with no tweens: they belong to the original's targets.
    TweenRunner(const TweenRunner& other) : Behaviour(other) {}

    void Update() override;
    /// Running or waiting tweens on this object.
    int Count() const { return static_cast<int>(tweens_.size()); }

    static void Reflect(TypeBuilder<TweenRunner>& t);

private:
    friend class Tween;
    detail::TweenState* Find(std::uint32_t id);
    std::vector<detail::TweenState> tweens_;
    /// Storage of ended shakes, for the next: a tank shaking at every shot allocates nothing.
    std::vector<std::vector<Vector3>> spare_;
};

/// Starting and controlling tweens.
class Tween {
public:
    /// An image's fill amount to endValue (0 to 1) over duration seconds.
    static TweenHandle FillAmount(Image& image, float endValue, float duration,
                                  const TweenSettings& settings = {});
    /// A graphic's colour alpha to endValue.
    static TweenHandle Fade(Graphic& graphic, float endValue, float duration,
                            const TweenSettings& settings = {});
    static TweenHandle Move(Transform& transform, Vector3 endValue, float duration,
                            const TweenSettings& settings = {});
    static TweenHandle LocalMove(Transform& transform, Vector3 endValue, float duration,
                                 const TweenSettings& settings = {});
    /// Local Euler angles, in degrees, interpolated as numbers (so 0 to 360 turns a full circle).
    static TweenHandle LocalRotate(Transform& transform, Vector3 endValue, float duration,
                                   const TweenSettings& settings = {});
    static TweenHandle Scale(Transform& transform, Vector3 endValue, float duration,
                             const TweenSettings& settings = {});
    /// A new shake of the same transform ends the one running first, putting it back where that one began,
    /// so repeated hits do not walk the object away.
    static TweenHandle ShakePosition(Transform& transform, const ShakeSettings& shake,
                                     const TweenSettings& settings = {});

    /// Running or waiting (paused included).
    static bool IsActive(TweenHandle h);
    static bool IsPaused(TweenHandle h);
    static void SetPaused(TweenHandle h, bool paused);
    static void TogglePause(TweenHandle h);
    /// Ends it where it is, or at its end value when complete is set.
    static void Kill(TweenHandle h, bool complete = false);
    /// Ends every tween on the object (its runner's); returns how many.
    static int KillAll(GameObject& object, bool complete = false);

private:
    static TweenHandle Start(Component& target, detail::TweenState state);
};

} // namespace engine
