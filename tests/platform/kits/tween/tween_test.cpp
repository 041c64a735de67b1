// The tween kit: curves, game time against real time, delays, loops, handles, targets that go away,
// the position shake (bounded, fading, snapping, deterministic with the engine's seed, no drift when
// restarted) and the designer-placed TweenAnimation loaded from scene data.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/assets/asset_types.h"
#include "platform/engine/core/core_types.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/log/log.h"
#include "platform/engine/scene/scene_loader.h"
#include "platform/engine/ui/graphics.h"
#include "platform/engine/ui/ui_types.h"
#include "platform/kits/tween/tween.h"
#include "platform/kits/tween/tween_animation.h"
#include "platform/kits/tween/tween_types.h"

using namespace engine;

namespace {

// 20 frames per second. Many tolerances below follow from it: a linear tween of 2 s from 0 to 1
// moves 0.025 per frame, so a margin of 0.03 allows one frame of difference.
constexpr double kFrame = 0.05;

// A fresh engine with a log capture for one test case. The capture is declared before the engine,
// so it is constructed earlier and destroyed later, and is still there while the engine shuts
// down.
class TweenWorld {
public:
    // Registration has to happen before Load, because scene text refers to components by type
    // name. It is repeated for each world, so the Register functions must tolerate being called
    // again. The fixed seed gives every world the same random start.
    TweenWorld() {
        RegisterCoreTypes();
        RegisterAssetTypes();
        RegisterUiTypes();
        RegisterTweenTypes();
        Random::InitState(1);
    }
    /// Runs frames for this much real time (game time follows the time scale).
    void Run(double realSeconds) {
        // Rounds instead of truncating: a quotient that lands just below a whole number would
        // otherwise lose a frame. Run(2.1) gives 42 frames.
        engine.StepFrames(static_cast<int>(std::lround(realSeconds / kFrame)), kFrame);
    }
    Image& NewImage(const char* name, float fill = 0) {
        auto& image = engine.CreateObject(name).AddComponent<Image>();
        image.SetFillAmount(fill);
        return image;
    }
    /// Loads a scene text as the running scene.
    bool Load(std::string text) {
        // The text is kept in a member because the scene list holds the callback beyond this call
        // and reads the text whenever the scene is loaded.
        text_ = std::move(text);
        engine.SetSceneList(
            {{"test", [this](Scene& s) { return LoadSceneText(text_, "test.json", s, {}, diag); }}});
        return engine.LoadSceneNow(0);
    }
    // Returns the first object with this name in the engine's order; later ones with the same name
    // are ignored.
    GameObject& Object(std::string_view name) {
        GameObject* found = nullptr;
        engine.ForEachObject([&](GameObject& g) {
            if (!found && g.Name() == name) found = &g;
        });
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }

    LogCapture capture;
    Engine engine;
    Diagnostics diag;

private:
    std::string text_;
};

float Length(Vector3 v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

} // namespace

// --- Curves and clocks -------------------------------------------------------------------------------

TEST(TweenEase, EveryCurveRunsFromZeroToOneAndTheCommonOnesHitTheirMidpoints) {
    // Walks the enum by number, which relies on its values being contiguous from 0 and on
    // InOutSine being the last. A curve added after InOutSine is not covered until this bound is
    // moved.
    for (int e = 0; e <= static_cast<int>(Ease::InOutSine); ++e) {
        EXPECT_FLOAT_EQ(EaseValue(static_cast<Ease>(e), 0), 0) << e;
        EXPECT_NEAR(EaseValue(static_cast<Ease>(e), 1), 1, 1e-6) << e;
        EXPECT_FLOAT_EQ(EaseValue(static_cast<Ease>(e), 2), EaseValue(static_cast<Ease>(e), 1)) << "clamped";
    }
    // The midpoints follow from the powers: 0.5 squared is 0.25 and cubed is 0.125, and the Out
    // curves mirror them as 1 - 0.25 = 0.75 and 1 - 0.125 = 0.875.
    struct Case {
        Ease ease;
        float half;
    } cases[] = {{Ease::Linear, 0.5f},    {Ease::InQuad, 0.25f},   {Ease::OutQuad, 0.75f},
                 {Ease::InOutQuad, 0.5f}, {Ease::InCubic, 0.125f}, {Ease::OutCubic, 0.875f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(EaseValue(c.ease, 0.5f), c.half);
}

TEST(TweenClock, FillAmountFollowsGameTimeUnlessUnscaled) {
    // At half speed, one real second is 0.5 s of game time, a quarter of the 2 s tween, hence
    // 0.25. An unscaled tween reaches 0.5 even at time scale 0.
    struct Case {
        const char* why;
        float timeScale;
        bool unscaled;
        float afterOneSecond; ///< linear tween of 2 s from 0 to 1
    } cases[] = {
        {"game time", 1, false, 0.5f},
        {"half speed", 0.5f, false, 0.25f},
        {"paused: held", 0, false, 0},
        {"paused, unscaled: runs on", 0, true, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        TweenWorld w;
        Image& image = w.NewImage("Bar");
        TweenSettings settings;
        settings.ease = Ease::Linear;
        settings.unscaled = c.unscaled;
        Tween::FillAmount(image, 1, 2, settings);
        Time::SetTimeScale(c.timeScale);
        w.Run(1);
        EXPECT_NEAR(image.FillAmount(), c.afterOneSecond, 0.03f);
        Time::SetTimeScale(1);
        // Long enough for the worst row: the paused tween still has its full 2 s to go, which is
        // 40 frames, and this runs 42.
        w.Run(2.1);
        EXPECT_FLOAT_EQ(image.FillAmount(), 1);
        // The runner is a component on the target's object and stays there after its tweens are
        // gone; only its count drops to 0.
        EXPECT_EQ(image.gameObject.GetComponent<TweenRunner>()->Count(), 0) << "finished tweens are dropped";
    }
}

TEST(TweenClock, ADelayWaitsAndTheStartValueIsTakenWhenTheTweenBegins) {
    TweenWorld w;
    Image& image = w.NewImage("Bar", 0);
    TweenSettings settings;
    settings.ease = Ease::Linear;
    settings.delay = 1;
    Tween::FillAmount(image, 1, 1, settings);
    w.Run(0.5);
    EXPECT_EQ(image.FillAmount(), 0);
    image.SetFillAmount(0.6f); // changed during the delay: the tween starts from here
    // 1.5 s have now passed: 1 s of delay and half of the 1 s tween. From 0.6 that gives 0.6 + 0.5
    // * 0.4 = 0.8, while a start value taken at creation would give 0.5.
    w.Run(1.0);
    EXPECT_NEAR(image.FillAmount(), 0.8f, 0.03f);
}

TEST(TweenClock, ATweenOnAnInactiveObjectWaitsUntilItIsActiveAgain) {
    TweenWorld w;
    Image& image = w.NewImage("Bar");
    TweenSettings linear;
    linear.ease = Ease::Linear;
    Tween::FillAmount(image, 1, 2, linear);
    w.Run(1);
    image.gameObject.SetActive(false);
    // Far longer than the 1 s the tween has left, so it would be finished by now if time counted
    // while the object is inactive.
    w.Run(5);
    image.gameObject.SetActive(true);
    // Read before any further frame runs, so this is the value that was held during the inactive
    // time.
    EXPECT_NEAR(image.FillAmount(), 0.5f, 0.03f);
    w.Run(1.1);
    EXPECT_FLOAT_EQ(image.FillAmount(), 1);
}

// --- Loops and handles -------------------------------------------------------------------------------

TEST(TweenLoops, YoyoComesBackRestartJumpsBackAndForeverNeverEnds) {
    // The loops field counts runs, not repeats: 2 with Yoyo is one way out and one way back, 2 s
    // in all, and -1 has no end. At 1.5 s Yoyo and Restart both stand at 0.5, so only the rows
    // that run to the end tell them apart.
    struct Case {
        const char* why;
        int loops;
        LoopType type;
        double run;
        float expected;
        bool active;
    } cases[] = {
        {"yoyo twice: back where it began", 2, LoopType::Yoyo, 2.1, 0, false},
        {"yoyo, halfway back", 2, LoopType::Yoyo, 1.5, 0.5f, true},
        {"restart, halfway through the second run", 2, LoopType::Restart, 1.5, 0.5f, true},
        {"restart twice: at the end", 2, LoopType::Restart, 2.1, 1, false},
        {"for ever", -1, LoopType::Restart, 10.5, 0.5f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        TweenWorld w;
        Image& image = w.NewImage("Bar");
        TweenSettings settings;
        settings.ease = Ease::Linear;
        settings.loops = c.loops;
        settings.loopType = c.type;
        TweenHandle h = Tween::FillAmount(image, 1, 1, settings);
        w.Run(c.run);
        // The tween lasts 1 s, so one frame moves it by 0.05 and the margin is wider than in the 2
        // s tests.
        EXPECT_NEAR(image.FillAmount(), c.expected, 0.06f);
        EXPECT_EQ(Tween::IsActive(h), c.active);
    }
}

TEST(TweenHandles, PauseToggleAndKillByHandleAndAnEmptyHandleIsHarmless) {
    TweenWorld w;
    Image& image = w.NewImage("Bar");
    TweenSettings linear;
    linear.ease = Ease::Linear;
    TweenHandle h = Tween::FillAmount(image, 1, 2, linear);
    w.Run(0.5);
    Tween::TogglePause(h);
    EXPECT_TRUE(Tween::IsPaused(h));
    const float held = image.FillAmount();
    w.Run(1);
    EXPECT_EQ(image.FillAmount(), held);
    Tween::TogglePause(h);
    // 0.5 s before the pause and 0.5 s after it make half of the 2 s tween. The paused second must
    // not count, or the value would already be 1.
    w.Run(0.5);
    EXPECT_NEAR(image.FillAmount(), 0.5f, 0.03f);

    Tween::Kill(h);
    EXPECT_FALSE(Tween::IsActive(h));
    w.Run(1);
    EXPECT_NEAR(image.FillAmount(), 0.5f, 0.03f) << "killed where it was";

    TweenHandle second = Tween::FillAmount(image, 0.2f, 5, linear);
    // With true, Kill first puts the target on its end value. No frame runs between this call and
    // the check, so the jump happens inside Kill itself.
    Tween::Kill(second, true);
    EXPECT_FLOAT_EQ(image.FillAmount(), 0.2f) << "completed at once";

    // A default-constructed handle refers to no tween. Calls with it must do nothing and log no
    // error, so callers can keep one without testing it first.
    TweenHandle none;
    Tween::Kill(none);
    Tween::SetPaused(none, true);
    EXPECT_FALSE(Tween::IsActive(none));
    EXPECT_EQ(w.capture.Errors(), 0);
}

TEST(TweenTargets, ATweenWhoseTargetIsDestroyedEndsQuietly) {
    TweenWorld w;
    Image& image = w.NewImage("Bar");
    // Taken now because the image is destroyed further down, after which the object can no longer
    // be reached through it.
    auto& runnerObject = image.gameObject;
    TweenHandle fill = Tween::FillAmount(image, 1, 2);
    TweenHandle move = Tween::Move(runnerObject.transform, {5, 0, 0}, 2);
    w.Run(0.5);
    // Both tweens belong to one object but have different targets. Losing the image must end the
    // fill alone, and the handles must still give an answer after their targets are gone.
    w.engine.Destroy(image); // the image only: the move goes on
    w.Run(0.1);
    EXPECT_FALSE(Tween::IsActive(fill));
    EXPECT_TRUE(Tween::IsActive(move));
    w.engine.Destroy(runnerObject); // the object and its runner
    w.Run(0.5);
    EXPECT_FALSE(Tween::IsActive(move));
    EXPECT_EQ(w.capture.Errors(), 0);
}

TEST(TweenTargets, PlacementTweensMoveRotateAndScale) {
    TweenWorld w;
    GameObject& parent = w.engine.CreateObject("Parent");
    parent.transform.SetPosition({10, 0, 0});
    GameObject& box = w.engine.CreateObject("Box");
    box.transform.SetParent(&parent.transform, false);
    TweenSettings linear;
    linear.ease = Ease::Linear;
    // Three tweens run on one transform at the same time. Each drives a different property, so
    // none of them may replace another.
    Tween::LocalMove(box.transform, {0, 2, 0}, 1, linear);
    Tween::LocalRotate(box.transform, {0, 90, 0}, 1, linear);
    Tween::Scale(box.transform, {2, 2, 2}, 1, linear);
    w.Run(1.1);
    // The local end (0, 2, 0) plus the parent at (10, 0, 0) gives the world position (10, 2, 0).
    EXPECT_NEAR(Length(box.transform.Position() - Vector3{10, 2, 0}), 0, 1e-4f);
    EXPECT_NEAR(box.transform.LocalEulerAngles().y, 90, 1e-3f);
    EXPECT_NEAR(box.transform.LocalScale().x, 2, 1e-5f);
    // Unlike LocalMove, the end value is in world space: the box has to reach the world origin
    // although its parent stays at x = 10.
    Tween::Move(box.transform, {0, 0, 0}, 1, linear);
    w.Run(1.1);
    EXPECT_NEAR(Length(box.transform.Position()), 0, 1e-4f) << "world position";
}

// --- Shake -------------------------------------------------------------------------------------------

namespace {

/// The offsets from the start, one per frame, of a shake run to its end.
std::vector<Vector3> ShakeOffsets(std::uint64_t seed, ShakeSettings shake) {
    TweenWorld w;
    // Must come after the world is built, because its constructor seeds with 1 and would overwrite
    // this seed.
    Random::InitState(seed);
    GameObject& tank = w.engine.CreateObject("Tank");
    tank.transform.SetPosition({3, 1, -2});
    TweenHandle h = Tween::ShakePosition(tank.transform, shake);
    std::vector<Vector3> out;
    // At least two frames are recorded whatever the handle says, and 200 frames, 10 s, is the
    // limit for a shake that does not end. The handle is checked before each frame, so the frame
    // in which the shake finishes is recorded too.
    for (int frame = 0; frame < 200 && (frame < 2 || Tween::IsActive(h)); ++frame) {
        w.Run(kFrame);
        out.push_back(tank.transform.Position() - Vector3{3, 1, -2});
    }
    return out;
}

// The local field keeps its default here; the test with a moving parent sets it for both spaces.
ShakeSettings TankShake() {
    // The enemy tank's hit shake.
    ShakeSettings s;
    s.duration = 0.4f;
    s.strength = 0.3f;
    s.vibrato = 10;
    s.randomness = 90;
    s.snapping = false;
    s.fadeOut = true;
    return s;
}

} // namespace

TEST(TweenShake, StaysWithinItsStrengthMovesAndEndsWhereItBegan) {
    const auto offsets = ShakeOffsets(1, TankShake());
    // 0.4 s at 0.05 s per frame is 8 frames; up to two more are accepted for starting and
    // finishing.
    ASSERT_GE(offsets.size(), 8u);
    ASSERT_LE(offsets.size(), 10u) << "0.4 s";
    float largest = 0;
    for (Vector3 o : offsets)
        largest = std::max(largest, Length(o));
    // Without a lower bound, a shake that never moves would pass all the other checks. The upper
    // bound applies to the length of the whole offset, not to each axis.
    EXPECT_GT(largest, 0.05f);
    EXPECT_LE(largest, 0.3f + 1e-5f);
    EXPECT_NEAR(Length(offsets.back()), 0, 1e-5f);
}

TEST(TweenShake, TheSameSeedReplaysTheSameShakeAndAnotherSeedDoesNot) {
    // Compares every offset exactly, so the shake may draw only on the seeded engine generator,
    // and always in the same order.
    EXPECT_EQ(ShakeOffsets(42, TankShake()), ShakeOffsets(42, TankShake()));
    EXPECT_NE(ShakeOffsets(42, TankShake()), ShakeOffsets(43, TankShake()));
}

TEST(TweenShake, FadingShrinksTheOffsetsTowardsTheEnd) {
    ShakeSettings slow;
    slow.duration = 2;
    slow.strength = 1;
    slow.vibrato = 5;
    // The largest offset in the half-open range from..to, cut off at the end of the list.
    auto peak = [](const std::vector<Vector3>& o, std::size_t from, std::size_t to) {
        float m = 0;
        for (std::size_t i = from; i < to && i < o.size(); ++i)
            m = std::max(m, Length(o[i]));
        return m;
    };
    const auto fading = ShakeOffsets(5, slow);
    slow.fadeOut = false;
    // The same seed with only fadeOut changed, so the fading accounts for the difference between
    // the two runs.
    const auto steady = ShakeOffsets(5, slow);
    const std::size_t n = fading.size();
    // Compares the last quarter with the first. With 40 frames these are frames 30 to 37 and 0 to
    // 9; the last two are left out because the shake is returning to its start there. ShakeOffsets
    // records at least two frames, so n - 2 cannot wrap around.
    EXPECT_LT(peak(fading, 3 * n / 4, n - 2), 0.5f * peak(fading, 0, n / 4));
    EXPECT_GT(peak(steady, 3 * n / 4, n - 2), 0.8f);
}

TEST(TweenShake, SnappingKeepsWholeUnits) {
    ShakeSettings s;
    // Large enough for whole steps other than 0, which a strength of 0.3 could not reach. The
    // start position in ShakeOffsets is whole as well, so subtracting it leaves whole numbers.
    s.strength = 3;
    s.snapping = true;
    for (Vector3 o : ShakeOffsets(9, s)) {
        EXPECT_EQ(o.x, std::round(o.x));
        EXPECT_EQ(o.y, std::round(o.y));
        EXPECT_EQ(o.z, std::round(o.z));
    }
}

TEST(TweenShake, ANewShakeOfTheSameObjectStartsFromTheFirstOnesPlaceSoHitsDoNotWalkIt) {
    TweenWorld w;
    GameObject& tank = w.engine.CreateObject("Tank");
    tank.transform.SetPosition({3, 1, -2});
    for (int hit = 0; hit < 10; ++hit) {
        Tween::ShakePosition(tank.transform, TankShake());
        // Two frames of an 8-frame shake, so each hit arrives while the tank is still displaced.
        // If a new shake took that place as its start, the errors would add up over the ten hits.
        w.Run(0.1);
    }
    w.Run(0.5);
    EXPECT_NEAR(Length(tank.transform.Position() - Vector3{3, 1, -2}), 0, 1e-5f);
    // Shakes that were replaced must be gone too, not just the last one.
    EXPECT_EQ(tank.GetComponent<TweenRunner>()->Count(), 0);
}

// An enemy tank shakes its turret in world space while the hull drives on: the turret must end on the
// hull, not where the shake began (each shot used to leave it further behind).
TEST(TweenShake, AShakeInEitherSpaceEndsOnAParentThatMovedMeanwhile) {
    for (const bool local : {true, false}) {
        SCOPED_TRACE(local ? "local" : "world");
        TweenWorld w;
        GameObject& body = w.engine.CreateObject("Body");
        GameObject& turret = w.engine.CreateObject("Turret");
        turret.transform.SetParent(&body.transform, false);
        turret.transform.SetLocalPosition({0, 1, 0});
        ShakeSettings s = TankShake();
        s.local = local;
        for (int shot = 0; shot < 3; ++shot) {
            Tween::ShakePosition(turret.transform, s);
            // 30 frames are 1.5 s, well past the 0.4 s shake, so it ends while the body is still
            // moving. The body covers 0.2 * 30 = 6 units per shot, and a turret returned to its
            // old world position would be left behind.
            for (int frame = 0; frame < 30; ++frame) {
                body.transform.SetPosition(body.transform.Position() + Vector3{0.2f, 0, 0});
                w.Run(kFrame);
            }
        }
        EXPECT_NEAR(Length(turret.transform.LocalPosition() - Vector3{0, 1, 0}), 0, 1e-4f);
    }
}

// --- TweenAnimation ----------------------------------------------------------------------------------

namespace {

/// A panel whose animation slides it up by 2 over 1 s, linear; its completion switches on a marker.
std::string AnimationScene(const std::string& extraFields = "") {
    // The extra fields are pasted directly after the last field, so the text passed in must begin
    // with a comma. Done starts inactive, so finding it active later shows that the completion
    // ran.
    return R"({"objects": [
      {"name": "Panel", "position": [0, 0, 0], "components": [{"type": "TweenAnimation", "fields": {
        "animationType": "LocalMove", "endValueV3": [0, 2, 0], "isRelative": true, "duration": 1,
        "ease": "Linear", "onComplete": [{"target": "Done", "operation": "SetActive", "argument": true}])" +
           extraFields + R"(}}]},
      {"name": "Done", "active": false}]})";
}

float Height(TweenWorld& w) {
    return w.Object("Panel").transform.LocalPosition().y;
}

} // namespace

TEST(TweenAnimation, PlaysAtStartAndRaisesItsCompletionOnce) {
    TweenWorld w;
    ASSERT_TRUE(w.Load(AnimationScene())) << w.diag.ToString();
    w.Run(0.5);
    EXPECT_NEAR(Height(w), 1, 0.06f);
    int completions = 0;
    // Added while the animation is running, next to the listener that came from the scene data;
    // both have to be called at the end.
    w.Object("Panel").TryGetComponent<TweenAnimation>()->onComplete.AddListener([&] { ++completions; });
    w.Run(1);
    EXPECT_FLOAT_EQ(Height(w), 2);
    EXPECT_TRUE(w.Object("Done").ActiveSelf());
    // Another second after the end, to show that the completion is not raised again on later
    // frames.
    w.Run(1);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(w.capture.Errors(), 0);
}

TEST(TweenAnimation, WithoutAutoPlayItWaitsForPlayAndTogglePauseHoldsAndReleasesIt) {
    TweenWorld w;
    ASSERT_TRUE(w.Load(AnimationScene(R"(, "autoPlay": false)"))) << w.diag.ToString();
    auto& anim = *w.Object("Panel").TryGetComponent<TweenAnimation>();
    w.Run(1);
    EXPECT_EQ(Height(w), 0);
    EXPECT_FALSE(anim.IsPlaying());

    // Looked up by name through the type information, so the registration of both operations is
    // tested along with what they do.
    const OperationInfo* play = anim.Type().FindOperation("Play");
    const OperationInfo* toggle = anim.Type().FindOperation("TogglePause");
    ASSERT_TRUE(play && toggle);
    play->invoke(anim, {});
    w.Run(0.5);
    toggle->invoke(anim, {}); // playing: it pauses
    const float held = Height(w);
    EXPECT_NEAR(held, 1, 0.06f);
    w.Run(2);
    EXPECT_EQ(Height(w), held);
    toggle->invoke(anim, {});
    // 0.5 s of the animation remain, so 0.6 s finishes it with two frames to spare. The 2 s spent
    // paused must not count.
    w.Run(0.6);
    EXPECT_FLOAT_EQ(Height(w), 2);
    EXPECT_TRUE(anim.IsComplete());

    play->invoke(anim, {});
    w.Run(1);
    EXPECT_FLOAT_EQ(Height(w), 2) << "a completed animation stays";
    // The panel now stands at 2. Working out the relative end again from here would aim for 4 and
    // pass 3 halfway, whereas going back to the first start gives 1.
    anim.Restart();
    w.Run(0.5);
    EXPECT_NEAR(Height(w), 1, 0.06f) << "a relative end is not added again";
}

TEST(TweenAnimation, RunsInRealTimeWhenItIgnoresTheTimeScale) {
    for (bool ignore : {false, true}) {
        SCOPED_TRACE(ignore);
        TweenWorld w;
        ASSERT_TRUE(w.Load(AnimationScene(ignore ? R"(, "ignoreTimeScale": true)" : "")));
        // Set after loading, so both variants start alike. In 0.5 s of real time the animation
        // that ignores the scale covers half of its 2 units, and the other stays at 0.
        Time::SetTimeScale(0);
        w.Run(0.5);
        EXPECT_NEAR(Height(w), ignore ? 1.0f : 0.0f, 0.06f);
    }
}

TEST(TweenAnimation, AFadeFadesItsGraphicAndWithoutOneIsOneErrorLine) {
    TweenWorld w;
    ASSERT_TRUE(w.Load(R"({"objects": [
      {"name": "Label", "components": [{"type": "Text"}, {"type": "TweenAnimation", "fields": {
        "animationType": "Fade", "endValueFloat": 0, "duration": 1}}]},
      {"name": "Empty", "components": [{"type": "TweenAnimation", "fields": {
        "animationType": "Fade", "endValueFloat": 0, "duration": 1}}]}]})"))
        << w.diag.ToString();
    w.Run(1.1);
    EXPECT_FLOAT_EQ(w.Object("Label").TryGetComponent<Text>()->color.a, 0);
    // The 22 frames must give one error in total, so the object without a graphic reports it once
    // and not on every frame.
    EXPECT_EQ(w.capture.Errors(), 1);
    EXPECT_TRUE(w.capture.Contains("no graphic"));
    // An animation that cannot run still counts as complete, so code that waits for IsComplete
    // does not hang on it.
    EXPECT_TRUE(w.Object("Empty").TryGetComponent<TweenAnimation>()->IsComplete());
}
