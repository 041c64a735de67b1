// Logical playback: the play log, the listener pause and how long a source plays in game time.
#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/assets/asset_types.h"
#include "platform/engine/audio/audio.h"
#include "platform/engine/audio/audio_types.h"
#include "platform/engine/core/core_types.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/log/log.h"

using namespace engine;

namespace {

// Plays short clips on sources in a stepped engine and checks the records in AudioLog and whether
// each source still counts as playing. No sound is listened to: clips have just a name and a
// length, and time moves only when a test steps the engine. The log and the listener pause are
// static and outlive a test, so the fixture resets both before and after each one. Types are
// registered before a test creates its first object.
class AudioTest : public ::testing::Test {
protected:
    AudioTest() {
        RegisterCoreTypes();
        RegisterAssetTypes();
        RegisterAudioTypes();
        AudioLog::Clear();
        // A pause left on by another test would make every ordinary source here inaudible.
        AudioListener::SetPause(false);
        shot.SetName("Shot");
        shot.length = 1.0f;
        music.SetName("Music");
        music.length = 3.0f;
    }
    ~AudioTest() override {
        AudioLog::Clear();
        AudioListener::SetPause(false);
    }

    AudioSource& MakeSource(const char* name, AudioClip* clip = nullptr) {
        auto& s = engine.CreateObject(name).AddComponent<AudioSource>();
        // AddComponent has already woken the source at this point. Turning the flag off keeps a
        // later enable from playing the clip, so the log holds only the plays a test asks for.
        s.playOnAwake = false;
        s.clip = clip;
        return s;
    }

    Engine engine;
    AudioClip shot, music;
};

TEST_F(AudioTest, ListenerPauseSilencesEverySourceButThoseIgnoringIt) {
    auto& gun = MakeSource("Gun", &shot);
    auto& menu = MakeSource("Menu", &music);
    menu.ignoreListenerPause = true;

    AudioListener::SetPause(true);
    // Moves the clock to 0.5 s before the first play, so that the times checked in the log differ
    // from the zero a clock starts at.
    engine.StepSeconds(0.5);
    gun.Play();
    menu.Play();
    EXPECT_FALSE(gun.IsAudible());
    EXPECT_TRUE(gun.IsPlaying()) << "silenced, not stopped";
    EXPECT_TRUE(menu.IsAudible());
    AudioListener::SetPause(false);
    // Lifting the pause makes the gun audible again without a new Play, because it had gone on
    // playing in silence.
    EXPECT_TRUE(gun.IsAudible());
    gun.PlayOneShot(&music, 0.5f);

    const auto& log = AudioLog::Records();
    ASSERT_EQ(log.size(), 3u);
    struct Expected {
        const char* clip;
        AudioPlayKind kind;
        const AudioSource* source;
        float volume;
        bool audible;
    };
    // A record keeps the state at the moment of the call: the gun's first play stays inaudible in
    // the log although the pause was lifted later.
    const Expected expected[] = {{"Shot", AudioPlayKind::Play, &gun, 1, false},
                                 {"Music", AudioPlayKind::Play, &menu, 1, true},
                                 {"Music", AudioPlayKind::OneShot, &gun, 0.5f, true}};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(log[i].clip, expected[i].clip);
        EXPECT_EQ(log[i].kind, expected[i].kind);
        EXPECT_EQ(log[i].source, expected[i].source->Id());
        EXPECT_FLOAT_EQ(log[i].volume, expected[i].volume);
        EXPECT_EQ(log[i].audible, expected[i].audible);
        // No step runs between the three plays, so they share the time 0.5 s.
        EXPECT_NEAR(log[i].time, 0.5, 1e-6);
    }
    // Counts by clip name over all kinds: the menu's Play and the gun's one-shot.
    EXPECT_EQ(AudioLog::Count("Music"), 2);
}

TEST_F(AudioTest, PlayingLastsTheClipLengthInGameTime) {
    struct Case {
        const char* reason;
        float pitch;
        bool loop;
        float timeScale;
        double gameSeconds;
        bool playing;
    };
    // The clip is 1 s long.
    const std::vector<Case> cases = {
        {"just before the end", 1, false, 1, 0.9, true},
        {"past the end", 1, false, 1, 1.0, false},
        {"double pitch halves it", 2, false, 1, 0.55, false},
        {"half pitch doubles it", 0.5f, false, 1, 1.9, true},
        {"looping plays on", 1, true, 1, 5.0, true},
        {"slow motion: game time, not real time, counts", 1, false, 0.25f, 0.9, true},
    };
    // A clip lasts its length divided by the pitch: 1 s at pitch 2 ends at 0.5 s, before the 0.55
    // s check, and at pitch 0.5 it lasts 2 s, beyond 1.9 s. The second row stops right at 1.0 s,
    // so reaching the length already counts as ended.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        // A new engine for each row keeps the previous row's source, which may still be looping,
        // out of this one.
        Engine local;
        Time::SetTimeScale(c.timeScale);
        auto& s = local.CreateObject("Source").AddComponent<AudioSource>();
        s.playOnAwake = false;
        s.clip = &shot;
        s.pitch = c.pitch;
        s.loop = c.loop;
        s.Play();
        local.StepSeconds(c.gameSeconds);
        EXPECT_EQ(s.IsPlaying(), c.playing);
    }
}

TEST_F(AudioTest, OneShotsKeepTheSourcePlayingUntilStop) {
    auto& gun = MakeSource("Gun");
    gun.PlayOneShot(&shot);
    engine.StepSeconds(0.5);
    gun.PlayOneShot(&shot);
    // The first shot ends at 1.0 s and the second, begun at 0.5 s, at 1.5 s. This check falls at
    // 1.4 s, so only the second can keep the source playing.
    engine.StepSeconds(0.9);
    EXPECT_TRUE(gun.IsPlaying()) << "the second shot is still sounding";
    gun.Stop();
    EXPECT_FALSE(gun.IsPlaying());
}

TEST_F(AudioTest, DisabledSourcesPlayNothingAndDisablingStops) {
    LogCapture capture;
    auto& s = MakeSource("Radio", &music);
    s.SetEnabled(false);
    s.Play();
    EXPECT_FALSE(s.IsPlaying());
    EXPECT_EQ(capture.Warnings(), 1);
    s.SetEnabled(true);
    s.Play();
    s.gameObject.SetActive(false);
    EXPECT_FALSE(s.IsPlaying());
    // Only the second Play was recorded; the one on the disabled source left a warning and no
    // record.
    EXPECT_EQ(AudioLog::Records().size(), 1u);

    // The source woke long ago, so this shows that the flag acts on each activation, not just on
    // the first wake.
    s.playOnAwake = true;
    s.gameObject.SetActive(true);
    EXPECT_TRUE(s.IsPlaying()) << "plays on enable";
}

TEST_F(AudioTest, ClipAtPointPlaysThereAndItsSourcePlaysAnotherOnceTheClipHasEnded) {
    AudioSource* s = AudioSource::PlayClipAtPoint(&shot, {1, 2, 3}, 0.7f);
    ASSERT_NE(s, nullptr);
    // A reference into the log, so it is read before a further play adds a record.
    const AudioPlayRecord& r = AudioLog::Records().back();
    EXPECT_EQ(r.kind, AudioPlayKind::AtPoint);
    EXPECT_EQ(r.position, (Vector3{1, 2, 3}));
    EXPECT_FLOAT_EQ(r.volume, 0.7f);
    EXPECT_FLOAT_EQ(r.spatialBlend, 1);
    engine.StepSeconds(0.9);
    EXPECT_TRUE(s->IsPlaying());
    AudioSource* during = AudioSource::PlayClipAtPoint(&shot, {4, 5, 6}, 0.5f, 0);
    ASSERT_NE(during, nullptr);
    EXPECT_NE(during, s) << "a second source while the first still sounds";
    // The clock is now at 1.1 s: the first clip ended at 1.0 s, while the one begun at 0.9 s runs
    // until 1.9 s. Exactly one source is free for the next call.
    engine.StepSeconds(0.2);
    EXPECT_FALSE(s->IsPlaying()) << "the clip has ended";
    AudioSource* again = AudioSource::PlayClipAtPoint(&shot, {7, 8, 9}, 0.6f);
    EXPECT_EQ(again, s) << "the free one plays again: a fight makes no new sources";
    EXPECT_TRUE(again->IsPlaying());
    EXPECT_EQ(again->transform.Position(), (Vector3{7, 8, 9}));
    EXPECT_FLOAT_EQ(AudioLog::Records().back().spatialBlend, 1) << "this call's settings, not the last one's";
    // Without a clip there is nothing to play, and the caller gets a null pointer it must be ready
    // for.
    EXPECT_EQ(AudioSource::PlayClipAtPoint(nullptr, {0, 0, 0}), nullptr);

    // Both existing sources are busy here, so none counts towards the four free ones asked for and
    // four new ones are made.
    AudioSource::PreparePointSources(4);
    int sources = 0;
    for (AudioSource* each : engine.FindObjectsOfType<AudioSource>())
        sources += each->gameObject.Name() == "One shot audio";
    EXPECT_EQ(sources, 6) << "four free besides the two still sounding";
}

} // namespace
