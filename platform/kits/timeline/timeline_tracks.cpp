/*
 * Plays tracks of timed clips against the time of a PlayableDirector on the same object. Each
 * LateUpdate passes the director's time to Evaluate, which compares it with the time of the
 * previous pass to find which clips begin, run or end and which signals were crossed. Per-clip
 * flags, kept in vectors parallel to the clip lists, mark the pass on which a clip begins or ends.
 * When the director is not playing, nothing is evaluated and a time scale set here goes back to 1.
 */
#include "platform/kits/timeline/timeline_tracks.h"

#include <algorithm>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/time.h"
#include "platform/engine/platform_services/playable_director.h"

namespace kits::timeline {

namespace {
// The end is exclusive, so of two clips covering 0 to 2 and 2 to 4 only the second is active at 2.
// A clip of zero duration is never inside.
template <class Clip>
bool Inside(const Clip& c, double t) {
    return t >= c.start && t < c.start + c.duration;
}
// Clamped, so a time past the end gives exactly 1; a clip without duration counts as complete.
template <class Clip>
float Progress(const Clip& c, double t) {
    return c.duration > 0 ? std::clamp(static_cast<float>((t - c.start) / c.duration), 0.0f, 1.0f) : 1.0f;
}
// A changed length resets every entry, not just the new ones, because old flags may no longer
// match the clips at their index.
template <class T>
void Sized(std::vector<T>& v, std::size_t n, T fill) {
    if (v.size() != n) v.assign(n, fill);
}
} // namespace

// Leaves the call chain open, so each user continues it with its own fields.
#define FPS_CLIP_TIMES(T) t.Field("start", &T::start).Field("duration", &T::duration)

void LightControlClip::Reflect(engine::TypeBuilder<LightControlClip>& t) {
    FPS_CLIP_TIMES(LightControlClip)
        .Field("light", &LightControlClip::light)
        .Field("color", &LightControlClip::color)
        .Field("intensity", &LightControlClip::intensity)
        .Field("blend", &LightControlClip::blend);
}
void ScreenFaderClip::Reflect(engine::TypeBuilder<ScreenFaderClip>& t) {
    FPS_CLIP_TIMES(ScreenFaderClip)
        .Field("group", &ScreenFaderClip::group)
        .Field("from", &ScreenFaderClip::from)
        .Field("to", &ScreenFaderClip::to);
}
void TextSwitcherClip::Reflect(engine::TypeBuilder<TextSwitcherClip>& t) {
    FPS_CLIP_TIMES(TextSwitcherClip).Field("target", &TextSwitcherClip::target).Field("text", &TextSwitcherClip::text);
}
void TimeDilationClip::Reflect(engine::TypeBuilder<TimeDilationClip>& t) {
    FPS_CLIP_TIMES(TimeDilationClip).Field("timeScale", &TimeDilationClip::timeScale);
}
void NavAgentClip::Reflect(engine::TypeBuilder<NavAgentClip>& t) {
    FPS_CLIP_TIMES(NavAgentClip)
        .Field("agent", &NavAgentClip::agent)
        .Field("destination", &NavAgentClip::destination)
        .Field("stopAtEnd", &NavAgentClip::stopAtEnd);
}
void TransformPathClip::Reflect(engine::TypeBuilder<TransformPathClip>& t) {
    FPS_CLIP_TIMES(TransformPathClip).Field("target", &TransformPathClip::target).Field("points", &TransformPathClip::points);
}
void SignalMarker::Reflect(engine::TypeBuilder<SignalMarker>& t) {
    t.Field("time", &SignalMarker::time).Field("signal", &SignalMarker::signal);
}
#undef FPS_CLIP_TIMES

void TimelineTracks::LateUpdate() {
    auto director = gameObject.GetComponent<engine::PlayableDirector>();
    if (!director || director->State() != engine::PlayState::Playing) {
        // Only a scale set by a clip here is undone; one set elsewhere is left alone while no
        // dilation clip was active.
        if (dilating_) {
            engine::Time::SetTimeScale(1);
            dilating_ = false;
        }
        previous_ = -1;
        return;
    }
    Evaluate(director->Time());
}

void TimelineTracks::Evaluate(double now) {
    // A rewound timeline (played again) starts its clips and signals over.
    if (now < previous_) previous_ = -1;
    // Keeps the last pass's time for the tests below, since previous_ moves on at once. The
    // starting value of -1 lies before 0, so a signal at time 0 is still crossed on the first
    // pass.
    const double before = previous_;
    previous_ = now;

    Sized(lightStart_, lightControl.size(), {engine::Color::White, 1.0f});
    Sized(lightActive_, lightControl.size(), false);
    for (std::size_t i = 0; i < lightControl.size(); ++i) {
        const LightControlClip& c = lightControl.Items()[i];
        const bool inside = Inside(c, now);
        // Captured once, on the pass that enters the clip. Reading the light on later passes would
        // blend from values already blended.
        if (inside && !lightActive_[i]) lightStart_[i] = {c.light->color, c.light->intensity};
        lightActive_[i] = inside;
        if (!inside) continue;
        // For a clip at 10 s with a 2 s blend, k is 0.5 at 11 s, so an intensity going from 1 to 3
        // stands at 2. With no blend the target applies at once.
        const float k = c.blend > 0 ? std::clamp(static_cast<float>((now - c.start) / c.blend), 0.0f, 1.0f) : 1.0f;
        c.light->color = engine::Lerp(lightStart_[i].first, c.color, k);
        c.light->intensity = lightStart_[i].second + (c.intensity - lightStart_[i].second) * k;
    }
    // Tests the span since the last pass rather than the present time alone. For a fade from 1 to
    // 2 s with passes at 1.9 and 2.1, the second still runs, with progress clamped to 1, and lands
    // exactly on `to`.
    for (const ScreenFaderClip& c : screenFader)
        if (now >= c.start && before < c.start + c.duration)
            c.group->alpha = c.from + (c.to - c.from) * Progress(c, now);
    Sized(textShown_, textSwitcher.size(), false);
    for (std::size_t i = 0; i < textSwitcher.size(); ++i) {
        const TextSwitcherClip& c = textSwitcher.Items()[i];
        const bool inside = Inside(c, now);
        // Written only on entry, so other code may change the text while the clip is active.
        if (inside && !textShown_[i]) c.target->text = c.text;
        textShown_[i] = inside;
    }
    bool dilated = false;
    for (const TimeDilationClip& c : timeDilation)
        if (Inside(c, now)) {
            // When clips overlap, the later one in the list wins.
            engine::Time::SetTimeScale(c.timeScale);
            dilated = true;
        }
    // Returns to 1, not to whatever scale was in force before the clip.
    if (dilating_ && !dilated) engine::Time::SetTimeScale(1);
    dilating_ = dilated;
    Sized(agentActive_, navAgents.size(), false);
    for (std::size_t i = 0; i < navAgents.size(); ++i) {
        const NavAgentClip& c = navAgents.Items()[i];
        const bool inside = Inside(c, now);
        if (inside && !agentActive_[i]) {
            c.agent->isStopped = false;
            // The destination is read once, as the clip begins; moving it afterwards does not
            // redirect the agent.
            c.agent->SetDestination(c.destination->Position());
        }
        // Needs the flag from the last pass to see the clip end, so the flag is updated only
        // afterwards.
        if (!inside && agentActive_[i] && c.stopAtEnd) c.agent->isStopped = true;
        agentActive_[i] = inside;
    }
    for (const TransformPathClip& c : paths) {
        // Uses the same span test as the fader, so the object reaches its last point even if no
        // pass falls on the clip's end.
        if (c.points.empty() || now < c.start || before >= c.start + c.duration) continue;
        const int segments = c.points.Length() - 1;
        // Four points make 3 segments, so progress 0.5 gives 1.5: halfway from point 1 to point 2.
        // Each segment takes equal time, whatever its length.
        const float along = Progress(c, now) * static_cast<float>(std::max(segments, 0));
        // At full progress `along` equals the segment count; holding k to the last segment makes
        // the fraction 1 and gives the final point. With a single point all indices stay 0.
        const int k = std::min(static_cast<int>(along), std::max(segments - 1, 0));
        const engine::Vector3 a = c.points[k], b = c.points[std::min(k + 1, segments)];
        c.target->SetPosition(a + (b - a) * (along - static_cast<float>(k)));
        // Height is left out so the object stays level on slopes; coinciding or vertically stacked
        // points give no heading and keep the present facing.
        const engine::Vector3 heading{b.x - a.x, 0, b.z - a.z};
        if (engine::Length(heading) > 1e-4f) c.target->SetForward(heading);
    }
    for (const SignalMarker& s : signals)
        if (s.time > before && s.time <= now) s.signal.Invoke();
}

// Only the tracks are exposed; the playback state is rebuilt while running.
void TimelineTracks::Reflect(engine::TypeBuilder<TimelineTracks>& t) {
    t.Field("lightControl", &TimelineTracks::lightControl)
        .Field("screenFader", &TimelineTracks::screenFader)
        .Field("textSwitcher", &TimelineTracks::textSwitcher)
        .Field("timeDilation", &TimelineTracks::timeDilation)
        .Field("navAgents", &TimelineTracks::navAgents)
        .Field("paths", &TimelineTracks::paths)
        .Field("signals", &TimelineTracks::signals);
}

// The clips and the marker are plain records without a base; only the component that holds them is
// registered as a Behaviour.
void RegisterTimelineTypes() {
    auto& registry = engine::TypeRegistry::Get();
    registry.Register<LightControlClip>("LightControlClip");
    registry.Register<ScreenFaderClip>("ScreenFaderClip");
    registry.Register<TextSwitcherClip>("TextSwitcherClip");
    registry.Register<TimeDilationClip>("TimeDilationClip");
    registry.Register<NavAgentClip>("NavAgentClip");
    registry.Register<TransformPathClip>("TransformPathClip");
    registry.Register<SignalMarker>("SignalMarker");
    registry.Register<TimelineTracks, engine::Behaviour>("TimelineTracks");
}

} // namespace kits::timeline
