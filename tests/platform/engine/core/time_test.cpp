// Delayed calls and routines against game time, the time scale and activation.
#include <gtest/gtest.h>

#include "platform/engine/core/core_types.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/log/log.h"

using namespace engine;

namespace {

// Test component whose plain methods are scheduled by name and whose routines are started
// directly; both kinds report through log or the counter.
class Ticker : public Behaviour {
public:
    std::vector<std::string> log;
    int rescheduled = 0;
    // Invoke looks methods up by string, so a method scheduled by name has to be listed here. The
    // routines are called directly and need no entry.
    static void Reflect(TypeBuilder<Ticker>& t) {
        t.Method("Complete", &Ticker::Complete).Method("Again", &Ticker::Again).Method("Tick", &Ticker::Tick);
    }
    void Complete() { log.push_back("Complete@" + Stamp()); }
    void Tick() { log.push_back("Tick@" + Stamp()); }
    // Reschedules itself with no delay: runs once per frame, never twice in one pass.
    void Again() {
        ++rescheduled;
        Invoke("Again", 0);
    }
    // Game time in hundredths of a second. Adding 0.5 before the truncating cast rounds to
    // nearest: a clock that has summed up to 1.9999999 still reads 200, not 199.
    std::string Stamp() const { return std::to_string(static_cast<int>(Time::GameTime() * 100 + 0.5)); }

    Routine Count(int n) {
        for (int i = 0; i < n; ++i) {
            log.push_back("count" + std::to_string(i) + "@" + Stamp());
            co_await WaitForSeconds{1};
        }
        log.push_back("done@" + Stamp());
    }
    Routine Frames() {
        // Has no exit of its own, so it stops only when the engine drops it, which the
        // deactivation and destruction tests depend on.
        for (;;) {
            log.push_back("frame" + std::to_string(Time::FrameCount()));
            co_await NextFrame{};
        }
    }
    Routine Real() {
        co_await WaitForSecondsRealtime{0.5f};
        log.push_back("real");
    }
    Routine Failing() {
        log.push_back("before");
        co_await NextFrame{};
        // The empty reference is used after the first wait, so the error is raised when the engine
        // resumes the routine and not inside StartCoroutine.
        Ref<Transform> empty;
        empty->SetPosition({0, 0, 0});
        log.push_back("never");
    }
};

class TimeTest : public ::testing::Test {
protected:
    // The types are registered before the object and its component are made. gtest builds a new
    // fixture, and with it a new Engine, for each test.
    void SetUp() override {
        RegisterCoreTypes();
        TypeRegistry::Get().Register<Ticker, Behaviour>("Ticker");
        ticker = &engine.CreateObject("T").AddComponent<Ticker>();
    }
    // 0.1 s frames keep the stamps readable.
    void Run(double seconds) { engine.StepSeconds(seconds, 0.1); }
    Engine engine;
    Ticker* ticker = nullptr;
};

// Both calls are due at 2 s of game time. After the first second, 50 frames at scale 0 pass 5 s of
// real time without moving the game clock, and the last second brings it to 2 s, so both stamps
// read 200.
TEST_F(TimeTest, DelayedCallsRunInGameTimeAndAPausedGameHoldsThem) {
    ticker->Invoke("Complete", 2);
    ticker->Invoke("Complete", 2); // a second schedule gives a second call
    Run(1.0);
    Time::SetTimeScale(0);
    engine.StepFrames(50, 0.1);
    EXPECT_TRUE(ticker->log.empty());
    EXPECT_TRUE(ticker->IsInvoking("Complete"));
    Time::SetTimeScale(1);
    Run(1.0);
    EXPECT_EQ(ticker->log, (std::vector<std::string>{"Complete@200", "Complete@200"}));
    EXPECT_FALSE(ticker->IsInvoking());
}

// Five frames give five runs because a call scheduled during a pass waits for the next frame. If
// the same pass picked it up, Again would keep it going forever.
TEST_F(TimeTest, ZeroDelayRescheduleRunsOncePerFrame) {
    ticker->Invoke("Again", 0);
    engine.StepFrames(5);
    EXPECT_EQ(ticker->rescheduled, 5);
}

// The first call comes at 0.5 s and the next ones 1 s apart, so three fall within the first 3 s.
// The one due at 3.5 s would land in the last run and is missing because of the cancel.
TEST_F(TimeTest, RepeatingCallsCancelAndSurviveDeactivation) {
    ticker->InvokeRepeating("Tick", 0.5f, 1.0f);
    Run(1.0);
    ticker->gameObject.SetActive(false); // delayed calls go on while inactive
    Run(1.0);
    ticker->gameObject.SetActive(true);
    ticker->SetEnabled(false); // and while disabled
    Run(1.0);
    ticker->CancelInvoke("Tick");
    Run(2.0);
    EXPECT_EQ(ticker->log, (std::vector<std::string>{"Tick@50", "Tick@150", "Tick@250"}));
}

TEST_F(TimeTest, UnknownMethodIsAnErrorLineWhenDue) {
    LogCapture log;
    ticker->Invoke("Nope", 0.1f);
    // Running on to 0.3 s, past the due time of 0.1 s, also shows that the failed call is not
    // tried again: the count stays at one error.
    Run(0.3);
    EXPECT_EQ(log.Errors(), 1);
    EXPECT_TRUE(log.Contains("no operation named \"Nope\""));
}

TEST_F(TimeTest, RoutineRunsAtOnceThenWaitsInGameTime) {
    ticker->StartCoroutine(ticker->Count(2));
    EXPECT_EQ(ticker->log, (std::vector<std::string>{"count0@0"})); // up to the first wait, at once
    Time::SetTimeScale(0);
    engine.StepFrames(30, 0.1);
    Time::SetTimeScale(1);
    // The extra 0.05 s reaches past the end of the second wait at 2 s, so rounding in the summed
    // frame times cannot leave the routine pending.
    Run(2.05);
    EXPECT_EQ(ticker->log, (std::vector<std::string>{"count0@0", "count1@100", "done@200"}));
    EXPECT_EQ(engine.RunningRoutineCount(), 0u);
}

TEST_F(TimeTest, DeactivationStopsRoutinesButDisablingDoesNot) {
    ticker->StartCoroutine(ticker->Frames());
    engine.StepFrames(2);
    ticker->SetEnabled(false);
    engine.StepFrames(2);
    // One entry is written at once by StartCoroutine, two in the enabled frames and two in the
    // disabled ones.
    EXPECT_EQ(ticker->log.size(), 5u);
    ticker->gameObject.SetActive(false);
    engine.StepFrames(2);
    EXPECT_EQ(ticker->log.size(), 5u);
    EXPECT_EQ(engine.RunningRoutineCount(), 0u);
    ticker->gameObject.SetActive(true);
    engine.StepFrames(2);
    EXPECT_EQ(ticker->log.size(), 5u); // reactivation does not bring it back
}

TEST_F(TimeTest, RealTimeWaitsIgnoreTheTimeScale) {
    Time::SetTimeScale(0);
    ticker->StartCoroutine(ticker->Real());
    // Four frames make 0.4 s of real time, short of the 0.5 s wait; the two after them reach 0.6
    // s.
    engine.StepFrames(4, 0.1);
    EXPECT_TRUE(ticker->log.empty());
    engine.StepFrames(2, 0.1);
    EXPECT_EQ(ticker->log, (std::vector<std::string>{"real"}));
}

TEST_F(TimeTest, ScriptErrorInRoutineEndsItWithOneLine) {
    LogCapture log;
    ticker->StartCoroutine(ticker->Failing());
    // The first frame resumes the routine into the error. The other two show that it is not
    // resumed again, since a second error line would break the count.
    engine.StepFrames(3);
    EXPECT_EQ(ticker->log, (std::vector<std::string>{"before"}));
    EXPECT_EQ(log.Errors(), 1);
    EXPECT_TRUE(log.Contains("Ticker.routine on \"T\""));
}

TEST_F(TimeTest, DestroyEndsDelayedCallsAndRoutines) {
    ticker->Invoke("Complete", 0.5f);
    ticker->StartCoroutine(ticker->Frames());
    Destroy(ticker->gameObject);
    // These 4 s go well past the 0.5 s delay. From here on only the engine is asked, because the
    // component behind ticker has been destroyed.
    engine.StepFrames(40, 0.1);
    EXPECT_EQ(engine.RunningRoutineCount(), 0u);
    EXPECT_EQ(engine.PendingInvokeCount(), 0u);
}

TEST(Clock, FrameTimeScaleMaximumAndSmoothing) {
    Engine engine;
    engine.Step(1.0 / 60);
    EXPECT_FLOAT_EQ(Time::SmoothDeltaTime(), 1.0f / 60);
    Time::SetTimeScale(0.5f);
    engine.Step(0.1);
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.05f);
    EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 0.1f);
    Time::SetTimeScale(1);
    engine.Step(2.0); // a long hitch is capped in game time, not in real time
    EXPECT_FLOAT_EQ(Time::DeltaTime(), Time::MaximumDeltaTime());
    // Real time is the plain sum of the three steps, 1/60 + 0.1 + 2.0, untouched by the scale of
    // the second and the cap on the third.
    EXPECT_NEAR(Time::RealTime(), 1.0 / 60 + 2.1, 1e-9);
    EXPECT_EQ(Time::FrameCount(), 3);
}

class StepCounter : public Behaviour {
public:
    int steps = 0;
    float seen = 0;
    void FixedUpdate() override {
        ++steps;
        seen = Time::DeltaTime();
    }
};

TEST(Clock, PhysicsStepsFollowGameTimeAndStopWhenPaused) {
    Engine engine;
    auto& c = engine.CreateObject("c").AddComponent<StepCounter>();
    EXPECT_FLOAT_EQ(Time::FixedDeltaTime(), 0.02f);
    // Binary fractions keep the counts exact.
    Time::SetFixedDeltaTime(1.0f / 32);
    // 64 frames of 1/64 s make one second, so steps of 1/32 s run 32 times. With the step halved
    // below, the next second adds 64 and the total is 96.
    engine.StepSeconds(1.0, 1.0 / 64);
    EXPECT_EQ(c.steps, 32);
    EXPECT_FLOAT_EQ(c.seen, 1.0f / 32); // DeltaTime reads the step inside FixedUpdate
    Time::SetFixedDeltaTime(1.0f / 64); // writable at run time
    engine.StepSeconds(1.0, 1.0 / 64);
    EXPECT_EQ(c.steps, 96);
    Time::SetTimeScale(0);
    engine.StepFrames(100, 1.0 / 64);
    EXPECT_EQ(c.steps, 96);
}

// Seeding again with 42 must repeat the sequence. The integer range leaves out its upper bound
// while the float range may return it, and an empty integer range gives its lower bound.
TEST(RandomSource, SeededRunsReplayAndRangesHold) {
    Engine engine;
    Random::InitState(42);
    std::vector<int> first;
    for (int i = 0; i < 100; ++i) first.push_back(Random::Range(0, 10));
    Random::InitState(42);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(Random::Range(0, 10), first[static_cast<std::size_t>(i)]);
    for (int i = 0; i < 1000; ++i) {
        int v = Random::Range(-3, 3);
        EXPECT_GE(v, -3);
        EXPECT_LT(v, 3);
        float f = Random::Range(1.0f, 2.0f);
        EXPECT_GE(f, 1.0f);
        EXPECT_LE(f, 2.0f);
    }
    EXPECT_EQ(Random::Range(5, 5), 5);
}

} // namespace
