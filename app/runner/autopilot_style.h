#pragma once
// How the autopilot plays. The sharp player reacts at once, turns as fast as the view allows, lays the
// crosshair dead on and reloads the moment the magazine is empty: the tests' player, quick and sure. The
// decent player is a practised person on a touch screen: a moment to react to an enemy it had not seen,
// a thumb that turns the view at a limited rate and eases in on the mark, aim that wanders and settles
// while it keeps on the mark, bursts with breaks, a look round after each kill and checkpoint, a beat
// before it notices the magazine is empty, a reload in every lull, and in the tank a gun laid a little off
// and held a moment before each press. Its choices come from its own seeded stream, so a run replays
// exactly and the game's own random sequence is left alone.

#include <cstdint>
#include <string_view>

#include "platform/engine/core/random.h"

namespace runner {

struct PlayStyle {
    /// Seconds before it engages an enemy it had not been fighting (a range: each time drawn anew).
    float reactionMin = 0;
    float reactionMax = 0;
    /// Degrees of view per frame at most.
    float turnPerFrame = 4;
    /// Share of the remaining turn taken each frame (1: all of it, up to the limit).
    float turnShare = 1;
    /// Degrees off the mark when it starts aiming at a new enemy, halving every aimSettle seconds while
    /// it stays on that enemy, down to a sway of aimSway degrees that never goes.
    float aimStart = 0;
    float aimSettle = 0;
    float aimSway = 0;
    /// Degrees off the aim point within which it pulls the trigger even when the crosshair is not on the
    /// enemy itself (0: only with the crosshair on the enemy).
    float fireCone = 0;
    /// Seconds the trigger is held, then let go, in bursts (0: held as long as there is a mark).
    float burstMin = 0;
    float burstMax = 0;
    float breakMin = 0;
    float breakMax = 0;
    /// Seconds it stands and looks round after a kill or a checkpoint before it moves on.
    float lookRoundMin = 0;
    float lookRoundMax = 0;
    /// Seconds before it notices the magazine is empty.
    float noticeEmptyMin = 0;
    float noticeEmptyMax = 0;
    /// With no enemy in sight it reloads a magazine below this share (0: only an empty one).
    float lullReload = 0;
    /// Share of the gunner's stick a thumb gives at most, in the tank.
    float tankAimStick = 1;
    /// Degrees the tank's gun is off when it lays it on a new target or after a shot, halving every
    /// tankSettle seconds (0: dead on).
    float tankAimStart = 0;
    float tankSettle = 0;
    /// Seconds it holds the laid gun before each press.
    float tankHoldMin = 0;
    float tankHoldMax = 0;

    bool Sharp() const { return reactionMax == 0 && aimStart == 0; }
};

/// The tests' player: every figure at its machine best.
PlayStyle SharpStyle();
/// A practised person.
PlayStyle DecentStyle();
/// "sharp" or "decent"; false for any other name.
bool StyleNamed(std::string_view name, PlayStyle& style);

/// The player's own random stream.
class StyleDice {
public:
    explicit StyleDice(std::uint64_t seed) : source_(seed ^ 0x5eedf00dcafe1234ull) {}
    /// Uniform in [min, max].
    float Between(float min, float max) {
        return min + (max - min) * static_cast<float>(source_.NextDouble());
    }
    /// Frames of a time drawn in [min, max] seconds.
    int Frames(float min, float max);

private:
    engine::RandomSource source_;
};

/// What a person's eye and thumb add to an aim: a moment to react to each new mark, an error that settles
/// while it stays on that mark, a sway that never goes, and a trigger held in bursts. With the sharp style
/// it adds nothing and never reacts.
class HumanAim {
public:
    HumanAim(const PlayStyle& style, StyleDice& dice) : style_(style), dice_(dice) {}

    /// Each frame, the mark it means to fight (nullptr: none in sight, the last one kept in mind). True
    /// while it is still reacting to a new one: it neither turns to it nor fires yet.
    bool Track(const void* mark);
    /// Degrees to add to the aim's yaw and pitch this frame.
    float Yaw() const { return yaw_ + swayYaw_; }
    float Pitch() const { return pitch_ + swayPitch_; }
    /// Whether the finger is on the trigger, given that it wants to fire.
    bool Trigger(bool want, bool semiAuto);
    void Reset();

private:
    const PlayStyle& style_;
    StyleDice& dice_;
    const void* mark_ = nullptr;
    int reactFrames_ = 0;
    float yaw_ = 0;
    float pitch_ = 0;
    float swayYaw_ = 0;
    float swayPitch_ = 0;
    float swayPhase_ = 0;
    int swayFrames_ = 0;
    bool held_ = true;
    int burstFrames_ = 0;
};

} // namespace runner
