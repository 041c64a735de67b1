// The control lessons: the on-foot tutorial advancing only on the real action (through the touch
// controls and InputControl, as in play), its two-second gaps, the tank guide narrowing the tank
// joystick, and the tank interface switch.
//
// Contents: tutorial · tank guide · tank interface
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/host/game_host.h"
#include "game/flow/keys.h"
#include "game/tutorial/tutorials.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/log/log.h"
#include "platform/engine/settings/settings.h"
#include "platform/kits/fps/player.h"
#include "platform/kits/tank/tank_joystick.h"
#include "platform/kits/touch/scripted_source.h"
#include "platform/kits/touch/touch_controls.h"
#include "platform/kits/tween/tween_animation.h"
#include "tests/app/host/fixture_host.h"

using engine::GameObject;
using engine::Vector2;

namespace {

// Plays scripted touch input into a game host frame by frame and checks what the lesson components
// show, count and store. A LessonWorld opens the host and builds the objects a component needs;
// the tutorial and the tank guide sit under an inactive root that is activated once their fields
// are filled. The tests then feed input, step whole frames and read the components' public state.
// Settings and the log capture are shared state: a key must be stored before the step meant to see
// it, and the capture is cleared where earlier lines would upset an error count.
constexpr double kFrame = 1.0 / 60.0;

class LessonWorld {
public:
    LessonWorld() = default;
    LessonWorld(const LessonWorld&) = delete;
    LessonWorld& operator=(const LessonWorld&) = delete;

    GameObject& Object(const std::string& name, bool active = true) {
        auto& g = engine.CreateObject(name);
        g.SetActive(active);
        return g;
    }

    /// The tutorial as the first level lays it out: six panels, texts, one tween per step.
    TutorialManager& Tutorial(bool wake = true) {
        auto& player = Object("Player");
        player.AddComponent<kits::fps::PlayerBase>();
        auto& input = player.AddComponent<InputControl>();
        // The root starts inactive so that the manager does not wake inside AddComponent, when its
        // input, panels and texts are still unset. SetActive(wake) at the end wakes it with
        // everything in place; with wake false the caller can still change fields first.
        auto& root = Object("Tutorial", false);
        auto& t = root.AddComponent<TutorialManager>();
        t.Input = &input;
        t.MainPanel = &Object("MainPanel", false);
        t.Info = &Object("Info").AddComponent<engine::Text>();
        for (int i = 0; i < 6; ++i) {
            t.Panels.push_back(&Object("Panel" + std::to_string(i), false));
            t.Discriptions.push_back("step " + std::to_string(i));
            auto& pointer = Object("Pointer" + std::to_string(i));
            auto& tween = pointer.AddComponent<engine::TweenAnimation>();
            // With auto-play off, a tween found playing was started by the tutorial and not by
            // itself.
            tween.autoPlay = false;
            tween.loops = -1;
            t.AnimationTarget.push_back(&pointer);
        }
        root.SetActive(wake);
        return t;
    }

    void Frames(int n) { engine.StepFrames(n, kFrame); }
    // Rounds to the nearest whole frame: 1.9 s is 114 frames and 0.2 s is 12. The added 0.5 keeps
    // a quotient just under a whole number from losing a frame in the cast.
    void Seconds(double s) { Frames(static_cast<int>(s / kFrame + 0.5)); }

    // Declaration order matters from here down. The host is opened with the script, and the engine
    // and controls references are taken from the host, so each needs the ones above it.
    // Destruction runs in reverse, so the host goes before the script it was given.
    engine::LogCapture capture;
    kits::touch::ScriptedSource script;
    // Every game type, a fresh store, and the touch controls fed by the script, as in play.
    std::unique_ptr<host::GameHost> host = host_test::OpenFixtureHost(script);
    engine::Engine& engine = host->GetEngine();
    kits::touch::TouchControls& controls = host->Touch();
};

/// Which panels are shown, as "0" or "0 5".
std::string Shown(const TutorialManager& t) {
    std::string s;
    // The panel's number is its distance from the first element, so the loop must bind by
    // reference; a copy's address would give a meaningless index.
    for (const auto& p : t.Panels)
        if (p->ActiveSelf()) s += (s.empty() ? "" : " ") + std::to_string(&p - &t.Panels[0]);
    return s;
}

} // namespace

// --- Tutorial ----------------------------------------------------------------------------------------

TEST(Tutorial, EachStepWaitsForItsOwnActionAndTheNextShowsTwoSecondsLater) {
    LessonWorld w;
    TutorialManager& t = w.Tutorial();
    w.Frames(1);
    EXPECT_TRUE(t.MainPanel->ActiveSelf());
    EXPECT_EQ(Shown(t), "0");
    EXPECT_EQ(t.Info->text, "step 0");
    EXPECT_TRUE(t.AnimationTarget[0]->GetComponent<engine::TweenAnimation>()->IsPlaying());

    // The other steps' actions do nothing while the move step is shown.
    w.script.Hold("Sprint", 3).Wait(3).Hold("Fire", 1).Wait(2).Hold("Reload", 1);
    w.Frames(10);
    EXPECT_EQ(t.CurrentActive, 0);

    w.script.SetAxis("Joystick Move Y", 1);
    w.Frames(1);
    EXPECT_EQ(t.CurrentActive, 1) << "holding the stick completes the move step on the first frame";
    EXPECT_EQ(Shown(t), "");
    EXPECT_FALSE(t.AnimationTarget[0]->GetComponent<engine::TweenAnimation>()->IsPlaying());
    // The axis keeps its value until it is set again, so it is returned to rest before the later
    // steps are tested.
    w.script.SetAxis("Joystick Move Y", 0);

    // Sprint held through the gap counts only once the sprint panel shows.
    w.script.Press("Sprint");
    // 1.9 s is 114 frames, just short of the two-second gap; the 0.2 s that follows brings the
    // total to 126 frames, or 2.1 s, just past it.
    w.Seconds(1.9);
    EXPECT_EQ(t.CurrentActive, 1);
    w.Seconds(0.2);
    EXPECT_EQ(t.CurrentActive, 2) << "2 s later the sprint panel shows and the held button completes it";
    w.script.Release("Sprint");

    // Fire pressed during the gap after sprint is lost: a fresh press after the panel is needed.
    w.Frames(30);
    // The press comes 30 frames into the gap and lasts one frame. The 2.2 s after it carry the
    // clock to about 2.7 s, so the panel is up by then and only the missing press holds the step
    // at 2.
    w.script.Hold("Fire", 1);
    w.Seconds(2.2);
    EXPECT_EQ(t.CurrentActive, 2);
    EXPECT_EQ(Shown(t), "2");
    w.script.Hold("Fire", 1);
    w.Frames(2);
    EXPECT_EQ(t.CurrentActive, 3);

    // Step 3 takes Zoom and step 4 takes Reload, so the order of the list matters. Each turn first
    // waits out the gap, since a press during it would be lost.
    for (const char* button : {"Zoom", "Reload"}) {
        w.Seconds(2.1);
        w.script.Hold(button, 1);
        w.Frames(2);
    }
    EXPECT_EQ(t.CurrentActive, 5);
    w.Seconds(2.1);
    EXPECT_EQ(Shown(t), "5") << "the closing panel stays";
    EXPECT_EQ(t.Info->text, "step 5");
    // Three more seconds are longer than a gap, so a closing panel that timed out like the others
    // would be gone by now.
    w.Seconds(3);
    EXPECT_EQ(Shown(t), "5");
    EXPECT_EQ(w.capture.Errors(), 0);
}

TEST(Tutorial, TheStoredKeyKeepsItHiddenAndNothingWritesIt) {
    LessonWorld w;
    // Stored before the tutorial is built, so the key is already there when the manager wakes.
    engine::Settings::SetString(keys::TutorialDone, keys::words::Done);
    TutorialManager& t = w.Tutorial();
    w.script.SetAxis("Joystick Move X", 1);
    w.Frames(5);
    EXPECT_FALSE(t.MainPanel->ActiveSelf());
    EXPECT_EQ(Shown(t), "");
    EXPECT_EQ(t.CurrentActive, 0);

    // A second world repeats the same push without the key. The step now completes, which shows
    // that the stored key, not the input, held the first tutorial back. The key set above is
    // absent here because each host opens with a fresh store.
    LessonWorld fresh;
    TutorialManager& again = fresh.Tutorial();
    fresh.script.SetAxis("Joystick Move X", 1);
    fresh.Frames(5);
    EXPECT_EQ(again.CurrentActive, 1);
    EXPECT_FALSE(engine::Settings::HasKey(keys::TutorialDone));
}

TEST(Tutorial, AnAnimationTargetWithoutATweenIsOneErrorLine) {
    LessonWorld w;
    TutorialManager& t = w.Tutorial(false);
    // Replaces the target of step 1 while the manager is still asleep, and starts it at that step,
    // so the object without a tween is the first one used.
    t.AnimationTarget[1] = &w.Object("Bare");
    t.CurrentActive = 1;
    w.capture.Clear();
    t.gameObject.SetActive(true);
    // Three frames but one error: the fault is reported when the step is shown, not on every
    // frame.
    w.Frames(3);
    EXPECT_EQ(w.capture.Errors(), 1);
}

// --- Tank guide --------------------------------------------------------------------------------------

TEST(TankGuide, ShowsOneControlAtATimeAndNarrowsTheJoystickToTheTaughtAxis) {
    LessonWorld w;
    auto& root = w.Object("Guide", false);
    auto& guide = root.AddComponent<TankControlGuide>();
    std::vector<kits::tank::TankJoystick*> sticks;
    for (int i = 0; i < 4; ++i) {
        auto& control = w.Object("Control" + std::to_string(i));
        // Only controls 0 and 2 carry a joystick, so sticks[1] belongs to control 2, not to
        // control 1.
        if (i == 0 || i == 2) sticks.push_back(&control.AddComponent<kits::tank::TankJoystick>());
        guide.AllButtons.push_back(&control);
        guide.ButtonGuide.push_back(&w.Object("Overlay" + std::to_string(i)));
    }
    root.SetActive(true);
    w.Frames(1);
    EXPECT_EQ(sticks[0]->movementRange, (Vector2{-70, 70})) << "both axes at wake";
    EXPECT_EQ(sticks[1]->movementRange, (Vector2{70, 70})) << "only the current control's stick";

    // Writes two characters per control, B for the button and G for its overlay, with a dash for
    // hidden. "--BG----" means that control 1 and its overlay are the only ones shown.
    auto shown = [&] {
        std::string s;
        for (int i = 0; i < 4; ++i)
            s += std::string(guide.AllButtons[i]->ActiveSelf() ? "B" : "-") +
                 (guide.ButtonGuide[i]->ActiveSelf() ? "G" : "-");
        return s;
    };
    struct Step {
        std::string shown;
        Vector2 stick0, stick2;
    };
    // One row per ShowGuide call. A stick's range changes on the call that teaches its control and
    // then stays: control 0 becomes {0, 70} in the first row and keeps it, while control 2 holds
    // {70, 70} until the third row.
    const Step steps[] = {
        {"BG------", {0, 70}, {70, 70}},
        {"--BG----", {0, 70}, {70, 70}},
        {"----BG--", {0, 70}, {-70, 0}},
        {"------BG", {0, 70}, {-70, 0}},
    };
    for (const Step& s : steps) {
        guide.ShowGuide();
        EXPECT_EQ(shown(), s.shown);
        EXPECT_EQ(sticks[0]->movementRange, s.stick0);
        EXPECT_EQ(sticks[1]->movementRange, s.stick2);
    }
    // Four calls leave the counter one past the last index, 3.
    EXPECT_EQ(guide.CurrentActiveGuide, 4);
    // Only the throttle moves while control 0 is taught: the steer axis is locked.
    EXPECT_EQ(sticks[0]->OutputRange().x, 0);

    engine::Settings::SetString(keys::TankGuideDone, keys::words::Done);
    // Moves the counter back to a valid control, so that only the stored key can stop control 1
    // from appearing. The display remains as the fourth call left it.
    guide.CurrentActiveGuide = 1;
    guide.ShowGuide();
    EXPECT_EQ(shown(), "------BG") << "with the key present nothing is shown";
    EXPECT_EQ(guide.CurrentActiveGuide, 2) << "but the guide still counts on";
    EXPECT_EQ(w.capture.Errors(), 0);
}

// --- Tank interface ----------------------------------------------------------------------------------

TEST(TankInterface, FollowsTheManagersFlagAndTheCloseButtonWritesTankUsed) {
    LessonWorld w;
    // The manager's object stays inactive, so the manager's own callbacks do not run; the switch
    // only needs its TankActive flag and its TankUI reference.
    auto& managerObject = w.Object("Levels", false);
    auto& manager = managerObject.AddComponent<LevelManager>();
    manager.TankUI = &w.Object("TankUI", false);
    manager.TankActive = true;
    auto& ui = w.Object("Switch").AddComponent<TankUIEnable>();
    ui.Manager = &manager;
    ui.Tutorial = &w.Object("TankTutorial");
    w.Frames(1);
    EXPECT_TRUE(manager.TankUI->ActiveSelf());
    manager.TankOff();
    w.Frames(1);
    EXPECT_FALSE(manager.TankUI->ActiveSelf()) << "hidden in the frame after TankOff";

    EXPECT_FALSE(engine::Settings::HasKey(keys::TankUsed));
    // One call has two effects, checked below: it stores the word under TankUsed and hides the
    // tutorial object.
    ui.tutorialDone();
    EXPECT_EQ(engine::Settings::GetString(keys::TankUsed, ""), "Done");
    EXPECT_FALSE(ui.Tutorial->ActiveSelf());

    ui.Manager = {};
    // Clears the capture so that the count covers just the two frames without a manager.
    w.capture.Clear();
    w.Frames(2);
    EXPECT_EQ(w.capture.Errors(), 2) << "a missing manager: one line per frame";
}
