/*
 * Animates component properties over time. The Tween functions build a TweenState and add it to a
 * TweenRunner on the target's own game object, creating the runner if needed; the runner's Update
 * then advances each state and drops the ended ones. Targets are held by object id and looked up
 * on every use, so a tween ends by itself once its target no longer resolves. Killing a tween
 * relies on the same path: it clears the target id and leaves the removal to the next Update.
 * Handles hold the runner's id and the tween's id, so they too can outlive what they name.
 */
#include "platform/kits/tween/tween.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/random.h"
#include "platform/engine/core/time.h"
#include "platform/engine/ui/graphics.h"

namespace engine {

// Maps progress to eased progress, clamping t first; each curve runs from 0 to 1.
float EaseValue(Ease ease, float t) {
    t = Clamp01(t);
    constexpr float pi = std::numbers::pi_v<float>;
    switch (ease) {
    case Ease::Linear:
        return t;
    case Ease::InQuad:
        return t * t;
    case Ease::OutQuad:
        return t * (2 - t);
    case Ease::InOutQuad:
        // Two mirrored halves that meet at 0.5. For t = 0.25 the first gives 2 * 0.0625 = 0.125,
        // and for t = 0.75 the second gives 1 - 0.125 = 0.875.
        return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    case Ease::InCubic:
        return t * t * t;
    case Ease::OutCubic:
        return 1 - (1 - t) * (1 - t) * (1 - t);
    case Ease::InOutCubic:
        return t < 0.5f ? 4 * t * t * t : 1 - 4 * (1 - t) * (1 - t) * (1 - t);
    case Ease::InSine:
        return 1 - std::cos(t * pi / 2);
    case Ease::OutSine:
        return std::sin(t * pi / 2);
    case Ease::InOutSine:
        return (1 - std::cos(t * pi)) / 2;
    }
    // Reached only by a value outside the listed cases, which is then treated as linear.
    return t;
}

void TweenSettings::Reflect(TypeBuilder<TweenSettings>& t) {
    t.Field("delay", &TweenSettings::delay)
        .Field("ease", &TweenSettings::ease)
        .Field("loops", &TweenSettings::loops)
        .Field("loopType", &TweenSettings::loopType)
        .Field("unscaled", &TweenSettings::unscaled);
}

void ShakeSettings::Reflect(TypeBuilder<ShakeSettings>& t) {
    t.Field("duration", &ShakeSettings::duration)
        .Field("strength", &ShakeSettings::strength)
        .Field("vibrato", &ShakeSettings::vibrato)
        .Field("randomness", &ShakeSettings::randomness)
        .Field("snapping", &ShakeSettings::snapping)
        .Field("fadeOut", &ShakeSettings::fadeOut)
        .Field("local", &ShakeSettings::local);
}

namespace detail {

namespace {

// Gives nullptr both when the id no longer resolves and when the object is of another type, so
// callers need a single check.
template <class T> T* TargetAs(const TweenState& t) {
    return dynamic_cast<T*>(ObjectTable::Lookup(t.target));
}

bool IsShake(const TweenState& t) {
    return t.property == TweenProperty::ShakePosition || t.property == TweenProperty::ShakeLocalPosition;
}

// The path starts at an implied zero offset, and each point gets an equal share of the run. With 4
// points and local = 0.375, at is 1.5, so the result lies halfway between path[0] and path[1].
Vector3 ShakeOffset(const std::vector<Vector3>& path, float local) {
    if (path.empty()) return Vector3{0};
    const float steps = static_cast<float>(path.size());
    const float at = Clamp01(local) * steps;
    // At local = 1 the cast yields path.size(), one past the end. The cap keeps the last point,
    // and the blend factor becomes 1, which lands exactly on it.
    const std::size_t k = std::min(static_cast<std::size_t>(at), path.size() - 1);
    const Vector3 previous = k == 0 ? Vector3{0} : path[k - 1];
    return LerpUnclamped(previous, path[k], at - static_cast<float>(k));
}

/// Applies the tween at a point of one run, 0 to 1.
bool Apply(TweenState& t, float local) {
    Vector3 value;
    if (IsShake(t)) {
        Vector3 now;
        if (!ReadProperty(t, now)) return false;
        const Vector3 offset = ShakeOffset(t.shakePath, local);
        // Takes off the offset added last time before adding the new one, so movement given to the
        // transform by other code in between is carried along. At 5.2 with 0.2 applied and a new
        // offset of -0.1, the result is 4.9.
        value = now - t.shakeApplied + offset;
        t.shakeApplied = offset;
    } else {
        value = t.from + (t.to - t.from) * EaseValue(t.settings.ease, local);
    }
    if (t.snapping) value = {std::round(value.x), std::round(value.y), std::round(value.z)};
    return WriteProperty(t, value);
}

/// Where the last run leaves it: a Yoyo with an even number of runs ends where it started.
float FinalPoint(const TweenState& t) {
    // Zero and negative (endless) loop counts are taken as one run, so completing an endless tween
    // puts it at its end value. A Yoyo of 2 runs finishes at 0, one of 3 runs at 1.
    const int runs = std::max(t.settings.loops, 1);
    return t.settings.loopType == LoopType::Yoyo && runs % 2 == 0 ? 0.0f : 1.0f;
}

} // namespace

// Scalar properties travel in x with y and z at zero, so one Vector3 path serves every property.
// Returns false, leaving out alone, if the target is gone or has the wrong type.
bool ReadProperty(const TweenState& t, Vector3& out) {
    switch (t.property) {
    case TweenProperty::FillAmount:
        if (auto* image = TargetAs<Image>(t)) return out = Vector3{image->FillAmount(), 0, 0}, true;
        return false;
    case TweenProperty::Alpha:
        if (auto* graphic = TargetAs<Graphic>(t)) return out = Vector3{graphic->color.a, 0, 0}, true;
        return false;
    default:
        break;
    }
    // Fill amount and alpha have returned by now; the remaining properties all belong to a
    // Transform.
    auto* transform = TargetAs<Transform>(t);
    if (!transform) return false;
    switch (t.property) {
    case TweenProperty::Position:
    case TweenProperty::ShakePosition:
        out = transform->Position();
        break;
    case TweenProperty::LocalPosition:
    case TweenProperty::ShakeLocalPosition:
        out = transform->LocalPosition();
        break;
    case TweenProperty::LocalEulerAngles:
        out = transform->LocalEulerAngles();
        break;
    case TweenProperty::LocalScale:
        out = transform->LocalScale();
        break;
    default:
        return false;
    }
    return true;
}

// The counterpart of ReadProperty, with the same cases; a property added to one needs adding to
// the other. Scalars are taken from x.
bool WriteProperty(const TweenState& t, Vector3 value) {
    switch (t.property) {
    case TweenProperty::FillAmount:
        if (auto* image = TargetAs<Image>(t)) return image->SetFillAmount(value.x), true;
        return false;
    case TweenProperty::Alpha:
        if (auto* graphic = TargetAs<Graphic>(t)) return graphic->color.a = value.x, true;
        return false;
    default:
        break;
    }
    auto* transform = TargetAs<Transform>(t);
    if (!transform) return false;
    switch (t.property) {
    case TweenProperty::Position:
    case TweenProperty::ShakePosition:
        transform->SetPosition(value);
        break;
    case TweenProperty::LocalPosition:
    case TweenProperty::ShakeLocalPosition:
        transform->SetLocalPosition(value);
        break;
    case TweenProperty::LocalEulerAngles:
        transform->SetLocalEulerAngles(value);
        break;
    case TweenProperty::LocalScale:
        transform->SetLocalScale(value);
        break;
    default:
        return false;
    }
    return true;
}

// The start value is read when the delay is over, not when the tween is made, so changes during
// the delay count. A relative target becomes absolute here: from 3 with to 2 ends at 5. Clearing
// the flag keeps it from being added twice.
bool Begin(TweenState& t) {
    if (!ReadProperty(t, t.from)) return false;
    if (t.relative) t.to = t.from + t.to;
    t.relative = false;
    t.began = true;
    return true;
}

// Moves the tween on by dt; false tells the runner to remove it, whether it finished or lost its
// target.
bool Advance(TweenState& t, float dt) {
    // Checked ahead of the pause, so a paused tween that was killed is still removed.
    if (!ObjectTable::Lookup(t.target)) return false;
    if (t.paused) return true;
    t.elapsed += dt;
    if (t.elapsed < t.settings.delay) return true;
    if (!t.began && !Begin(t)) return false;
    const float run = t.elapsed - t.settings.delay;
    // Goes straight to the end value, which also avoids dividing by zero below. This holds for
    // endless loops too.
    if (t.duration <= 0) {
        Finish(t);
        return false;
    }
    // Counts the completed runs. With delay 1, duration 2 and elapsed 3.5, run is 2.5, loop is 1
    // and local is 0.25; a Yoyo plays odd runs backwards and uses 0.75.
    const float loop = std::floor(run / t.duration);
    if (t.settings.loops >= 0 && loop >= static_cast<float>(std::max(t.settings.loops, 1))) {
        Finish(t);
        return false;
    }
    float local = (run - loop * t.duration) / t.duration;
    if (t.settings.loopType == LoopType::Yoyo && std::fmod(loop, 2.0f) == 1.0f) local = 1 - local;
    return Apply(t, local);
}

// Writes the final value but does not remove the tween; that is up to the caller. A tween still in
// its delay is begun first, because Apply needs its start value and an absolute target.
bool Finish(TweenState& t) {
    if (!t.began && !Begin(t)) return false;
    return Apply(t, FinalPoint(t));
}

// Fills path with steps - 1 kicks and a closing zero, so a run ends with no offset. Vibrato 10
// over 0.5 seconds gives 5 points; with fadeOut the kicks have 1, 0.8, 0.6 and 0.4 of the
// strength.
void MakeShakePath(const ShakeSettings& shake, std::vector<Vector3>& path) {
    const int steps = std::max(2, static_cast<int>(static_cast<float>(shake.vibrato) * shake.duration));
    const float randomness = std::clamp(shake.randomness, 0.0f, 180.0f);
    // Clearing keeps the capacity, which is what makes a recycled buffer worth passing in.
    path.clear();
    path.reserve(static_cast<std::size_t>(steps));
    Vector3 direction = Random::OnUnitSphere();
    for (int i = 0; i < steps - 1; ++i) {
        if (i > 0) {
            // Back the other way, turned by up to `randomness` degrees about an axis across the old way.
            Vector3 axis = glm::cross(direction, Random::OnUnitSphere());
            // The random vector can be almost parallel to direction, and the cross product is then
            // too short to normalise; a fixed vector takes its place.
            if (glm::length(axis) < 1e-4f) axis = glm::cross(direction, Vector3{0, 1, 0.5f});
            const float angle = glm::radians(Random::Range(-randomness, randomness));
            // With randomness 0 the angle is 0 and each kick is the exact opposite of the one
            // before, a shake along a single line.
            direction = glm::angleAxis(angle, glm::normalize(axis)) * -direction;
        }
        const float strength = shake.fadeOut
                                   ? shake.strength * (1 - static_cast<float>(i) / static_cast<float>(steps))
                                   : shake.strength;
        path.push_back(direction * strength);
    }
    path.push_back(Vector3{0});
}

} // namespace detail

// --- Runner ----------------------------------------------------------------------------------------

void TweenRunner::Update() {
    const float scaled = Time::DeltaTime();
    const float real = Time::UnscaledDeltaTime();
    // Closes the gaps in place and keeps the order. If the second of four tweens ends, the third
    // and fourth move to slots 1 and 2, and the erase drops the tail from slot 3.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < tweens_.size(); ++i) {
        detail::TweenState& t = tweens_[i];
        if (!detail::Advance(t, t.settings.unscaled ? real : scaled)) {
            // Keeps the ended shake's buffer for a later ShakePosition to reuse; tweens without a
            // path have nothing to keep.
            if (t.shakePath.capacity() > 0) spare_.push_back(std::move(t.shakePath));
            continue;
        }
        if (kept != i) tweens_[kept] = std::move(t);
        ++kept;
    }
    tweens_.erase(tweens_.begin() + static_cast<std::ptrdiff_t>(kept), tweens_.end());
}

// A state whose target is gone counts as ended, even though it stays in the list until the next
// Update. The pointer leads into tweens_, so do not hold it across a Start or an Update.
detail::TweenState* TweenRunner::Find(std::uint32_t id) {
    for (auto& t : tweens_)
        if (t.id == id) return ObjectTable::Lookup(t.target) ? &t : nullptr;
    return nullptr;
}

void TweenRunner::Reflect(TypeBuilder<TweenRunner>&) {}

// --- Facade ----------------------------------------------------------------------------------------

namespace {

std::uint32_t NextTweenId() {
    static std::uint32_t next = 0;
    // The counter is shared by all runners. Ids start at 1, and 0 is skipped when the counter
    // wraps.
    if (++next == 0) ++next;
    return next;
}

detail::TweenState Make(const Component& target, detail::TweenProperty property, Vector3 to, float duration,
                        const TweenSettings& settings) {
    detail::TweenState t;
    t.property = property;
    t.target = target.Id();
    t.to = to;
    t.duration = duration;
    t.settings = settings;
    return t;
}

} // namespace

// The id is assigned here, so a state has no usable handle before this call. Adding to the list
// may move the other states in memory, which is why callers get ids and not pointers.
TweenHandle Tween::Start(Component& target, detail::TweenState state) {
    GameObject& object = target.gameObject;
    TweenRunner* runner = object.TryGetComponent<TweenRunner>();
    if (!runner) runner = &object.AddComponent<TweenRunner>();
    state.id = NextTweenId();
    runner->tweens_.push_back(std::move(state));
    return TweenHandle{runner->Id(), runner->tweens_.back().id};
}

TweenHandle Tween::FillAmount(Image& image, float endValue, float duration, const TweenSettings& settings) {
    return Start(image, Make(image, detail::TweenProperty::FillAmount, {endValue, 0, 0}, duration, settings));
}

TweenHandle Tween::Fade(Graphic& graphic, float endValue, float duration, const TweenSettings& settings) {
    return Start(graphic, Make(graphic, detail::TweenProperty::Alpha, {endValue, 0, 0}, duration, settings));
}

TweenHandle Tween::Move(Transform& transform, Vector3 endValue, float duration,
                        const TweenSettings& settings) {
    return Start(transform, Make(transform, detail::TweenProperty::Position, endValue, duration, settings));
}

TweenHandle Tween::LocalMove(Transform& transform, Vector3 endValue, float duration,
                             const TweenSettings& settings) {
    return Start(transform,
                 Make(transform, detail::TweenProperty::LocalPosition, endValue, duration, settings));
}

// Each angle is interpolated on its own as a plain number, not along the shortest turn: going from
// 350 to 10 passes through 180.
TweenHandle Tween::LocalRotate(Transform& transform, Vector3 endValue, float duration,
                               const TweenSettings& settings) {
    return Start(transform,
                 Make(transform, detail::TweenProperty::LocalEulerAngles, endValue, duration, settings));
}

TweenHandle Tween::Scale(Transform& transform, Vector3 endValue, float duration,
                         const TweenSettings& settings) {
    return Start(transform, Make(transform, detail::TweenProperty::LocalScale, endValue, duration, settings));
}

TweenHandle Tween::ShakePosition(Transform& transform, const ShakeSettings& shake,
                                 const TweenSettings& settings) {
    const auto property =
        shake.local ? detail::TweenProperty::ShakeLocalPosition : detail::TweenProperty::ShakePosition;
    // A transform has one shake at a time, local or not. The running one is finished first, which
    // takes its offset off again, so the new shake does not build on a displaced position.
    if (TweenRunner* runner = transform.gameObject.TryGetComponent<TweenRunner>()) {
        for (auto& t : runner->tweens_)
            if (t.target == transform.Id() && (t.property == detail::TweenProperty::ShakePosition ||
                                               t.property == detail::TweenProperty::ShakeLocalPosition)) {
                // A shake still in its delay has moved nothing, so it needs no finishing.
                if (t.began) detail::Finish(t);
                t.target = {}; // ends at the runner's next update
            }
    }
    detail::TweenState t = Make(transform, property, Vector3{0}, shake.duration, settings);
    t.snapping = shake.snapping;
    // The runner is fetched here as well as in Start, because a spare buffer has to be taken from
    // it before the path is generated.
    TweenRunner* runner = transform.gameObject.TryGetComponent<TweenRunner>();
    if (!runner) runner = &transform.gameObject.AddComponent<TweenRunner>();
    if (!runner->spare_.empty()) {
        t.shakePath = std::move(runner->spare_.back());
        runner->spare_.pop_back();
    }
    // The path is drawn once, at the call, so repeated loops replay the same shake.
    detail::MakeShakePath(shake, t.shakePath);
    return Start(transform, std::move(t));
}

bool Tween::IsActive(TweenHandle h) {
    auto* runner = dynamic_cast<TweenRunner*>(ObjectTable::Lookup(h.runner));
    return runner && h && runner->Find(h.id);
}

bool Tween::IsPaused(TweenHandle h) {
    auto* runner = dynamic_cast<TweenRunner*>(ObjectTable::Lookup(h.runner));
    detail::TweenState* t = runner && h ? runner->Find(h.id) : nullptr;
    return t && t->paused;
}

void Tween::SetPaused(TweenHandle h, bool paused) {
    auto* runner = dynamic_cast<TweenRunner*>(ObjectTable::Lookup(h.runner));
    if (detail::TweenState* t = runner && h ? runner->Find(h.id) : nullptr) t->paused = paused;
}

// On an ended tween IsPaused gives false and SetPaused finds nothing, so the call has no effect.
void Tween::TogglePause(TweenHandle h) {
    SetPaused(h, !IsPaused(h));
}

void Tween::Kill(TweenHandle h, bool complete) {
    auto* runner = dynamic_cast<TweenRunner*>(ObjectTable::Lookup(h.runner));
    detail::TweenState* t = runner && h ? runner->Find(h.id) : nullptr;
    if (!t) return;
    // Must come before the target is cleared, since Finish finds the property through it. Without
    // complete, the property stays where the last update left it.
    if (complete) detail::Finish(*t);
    t->target = {};
}

// Covers the tweens on this object's own runner, which are those started on its components.
// Returns how many were still live; states already killed and awaiting removal are passed over and
// not counted.
int Tween::KillAll(GameObject& object, bool complete) {
    TweenRunner* runner = object.TryGetComponent<TweenRunner>();
    if (!runner) return 0;
    int killed = 0;
    for (auto& t : runner->tweens_) {
        if (!ObjectTable::Lookup(t.target)) continue;
        if (complete) detail::Finish(t);
        t.target = {};
        ++killed;
    }
    return killed;
}

} // namespace engine
