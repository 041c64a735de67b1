#pragma once
// Timeline content for the engine's timeline player: tracks of clips, as data, played by the
// PlayableDirector on the same object at its current time. A clip is active from `start` for `duration`
// seconds of timeline time:
//   light control    a light's colour and intensity, blended from the light's own values over `blend` s
//   screen fader     an interface group's opacity from `from` to `to` across the clip
//   text switcher    a text shows `text` while the clip is active (and keeps it after)
//   time dilation    the engine's time scale while the clip is active; 1 again after it
//   navigation agent an agent sent to a destination when the clip begins (stopped when it ends, if asked)
//   transform path   an object moved along `points` across the clip (vehicles flying or driving a route)
// Signals raise their scene event once each time playback passes their time (markers for the game).

#include <string>

#include "platform/engine/core/component.h"
#include "platform/engine/core/list.h"
#include "platform/engine/core/reflection.h"
#include "platform/engine/core/scene_event.h"
#include "platform/engine/math/math.h"
#include "platform/engine/navigation/nav_mesh_agent.h"
#include "platform/engine/render/lighting.h"
#include "platform/engine/ui/graphics.h"
#include "platform/engine/ui/rect_transform.h"

namespace kits::timeline {

struct LightControlClip {
    float start = 0, duration = 1;
    engine::Ref<engine::Light> light;
    engine::Color color = engine::Color::White;
    float intensity = 1;
    float blend = 0;
    static void Reflect(engine::TypeBuilder<LightControlClip>& t);
};

struct ScreenFaderClip {
    float start = 0, duration = 1;
    engine::Ref<engine::CanvasGroup> group;
    float from = 0, to = 1;
    static void Reflect(engine::TypeBuilder<ScreenFaderClip>& t);
};

struct TextSwitcherClip {
    float start = 0, duration = 1;
    engine::Ref<engine::Text> target;
    std::string text;
    static void Reflect(engine::TypeBuilder<TextSwitcherClip>& t);
};

struct TimeDilationClip {
    float start = 0, duration = 1;
    float timeScale = 1;
    static void Reflect(engine::TypeBuilder<TimeDilationClip>& t);
};

struct NavAgentClip {
    float start = 0, duration = 1;
    engine::Ref<engine::NavMeshAgent> agent;
    engine::Ref<engine::Transform> destination;
    bool stopAtEnd = false;
    static void Reflect(engine::TypeBuilder<NavAgentClip>& t);
};

struct TransformPathClip {
    float start = 0, duration = 1;
    engine::Ref<engine::Transform> target;
    /// World points passed at even shares of the clip; the object faces where it goes.
    engine::List<engine::Vector3> points;
    static void Reflect(engine::TypeBuilder<TransformPathClip>& t);
};

struct SignalMarker {
    float time = 0;
    engine::SceneEvent signal;
    static void Reflect(engine::TypeBuilder<SignalMarker>& t);
};

/// The tracks of the timeline played by the PlayableDirector on the same object.
class TimelineTracks : public engine::Behaviour {
public:
    engine::List<LightControlClip> lightControl;
    engine::List<ScreenFaderClip> screenFader;
    engine::List<TextSwitcherClip> textSwitcher;
    engine::List<TimeDilationClip> timeDilation;
    engine::List<NavAgentClip> navAgents;
    engine::List<TransformPathClip> paths;
    engine::List<SignalMarker> signals;

    /// Runs after the director has advanced its time.
    void LateUpdate() override;

    static void Reflect(engine::TypeBuilder<TimelineTracks>& t);

private:
    void Evaluate(double now);
    double previous_ = -1;
    bool dilating_ = false;
    /// Per light clip, the light's values when the clip began.
    std::vector<std::pair<engine::Color, float>> lightStart_;
    std::vector<bool> lightActive_, agentActive_, textShown_;
};

void RegisterTimelineTypes();

} // namespace kits::timeline
