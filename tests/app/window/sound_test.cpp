// The game's sound for real: the synthesized voices, and the OpenAL output mixed through OpenAL Soft's
// loopback device into buffers, first for single sources, then through the whole game as the runner plays
// it (firing, the "Audio" switch, the pause panel's music that ignores the listener pause).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include "app/window/sound_output.h"
#include "app/window/sound_synth.h"
#include "platform/engine/assets/asset_registry.h"
#include "platform/engine/assets/asset_types.h"
#include "platform/engine/audio/audio.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/log/log.h"
#include "platform/engine/render/camera.h"
#include "tests/app/runner/runner_world.h"

namespace {

using frontend::SoundOutput;

// --- voices ------------------------------------------------------------------------------------------

double Rms(const std::vector<std::int16_t>& s, std::size_t from = 0, std::size_t to = SIZE_MAX) {
    to = std::min(to, s.size());
    double sum = 0;
    for (std::size_t i = from; i < to; ++i)
        sum += static_cast<double>(s[i]) * s[i];
    return to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0;
}

TEST(SoundSynth, EveryVoiceSoundsStaysInRangeAndComesOutTheSameEachTime) {
    for (std::string_view name : frontend::VoiceNames()) {
        frontend::SynthSound a, b;
        ASSERT_TRUE(frontend::Synthesize(name, a)) << name;
        frontend::Synthesize(name, b);
        EXPECT_GT(a.samples.size(), 1000u) << name;
        EXPECT_GT(Rms(a.samples), 300) << name << " is nearly silent";
        EXPECT_EQ(a.samples, b.samples) << name << " is not repeatable";
        if (a.loops) {
            // The seam: the last sample leads into the first without a jump a listener hears as a click.
            EXPECT_LT(std::abs(a.samples.back() - a.samples.front()), 2500) << name;
        }
    }
}

TEST(SoundSynth, GunClassesSoundApartAndTheSilencedShotIsQuieter) {
    frontend::SynthSound smg, sniper, rifle, silenced;
    frontend::Synthesize("shot.smg", smg);
    frontend::Synthesize("shot.sniper", sniper);
    frontend::Synthesize("shot.rifle", rifle);
    frontend::Synthesize("shot.silenced", silenced);
    EXPECT_LT(smg.samples.size() * 2, sniper.samples.size()) << "the sniper's report rolls on longer";
    EXPECT_LT(Rms(silenced.samples) * 2, Rms(rifle.samples, 0, silenced.samples.size()));
}

TEST(SoundSynth, AnUnknownNameGivesAShortBlip) {
    frontend::SynthSound s;
    EXPECT_FALSE(frontend::Synthesize("no.such.sound", s));
    EXPECT_FALSE(s.samples.empty());
    EXPECT_LT(s.samples.size(), static_cast<std::size_t>(frontend::kSoundRate / 5));
}

// --- the output, source by source ----------------------------------------------------------------------

constexpr int kChunk = 2048;

// The mixer dithers its 16-bit output, so silence reads a fraction of a step on average.
constexpr double kSilent = 2;

// Mixes chunks and gives the mean absolute sample, skipping the first chunk: gain changes fade over
// about one.
double Energy(SoundOutput& out, int chunks = 4) {
    std::vector<std::int16_t> buffer;
    double sum = 0;
    std::size_t n = 0;
    for (int i = 0; i < chunks; ++i) {
        out.Render(buffer, kChunk);
        if (i == 0) continue;
        for (std::int16_t v : buffer)
            sum += std::abs(static_cast<int>(v));
        n += buffer.size();
    }
    return sum / static_cast<double>(n);
}

// A listener's camera at the origin looking along z, and one source with a rifle shot.
class SoundOutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        output_ = SoundOutput::OpenLoopback();
        if (!output_) GTEST_SKIP() << "OpenAL Soft has no loopback device here";
        engine::AudioListener::SetPause(false);
        camera_ = &engine_.CreateObject("Camera").AddComponent<engine::Camera>();
        clip_ = assets_.Create<engine::AudioClip>("Shot");
        clip_->length = 2;
        clip_->voice = "music.menu"; // steady, so any four chunks of it sound alike
        source_ = &engine_.CreateObject("Gun").AddComponent<engine::AudioSource>();
        source_->playOnAwake = false;
        source_->clip = clip_;
    }
    void TearDown() override { engine::AudioListener::SetPause(false); }
    void Step() {
        engine_.Step(1.0 / 60);
        output_->Update();
    }

    engine::AssetRegistry assets_;
    engine::Engine engine_;
    std::unique_ptr<SoundOutput> output_;
    engine::Camera* camera_ = nullptr;
    engine::AudioClip* clip_ = nullptr;
    engine::AudioSource* source_ = nullptr;
};

TEST_F(SoundOutputTest, WhatIsHeardFollowsPauseMuteStopAndDisable) {
    Step();
    const double quiet = Energy(*output_);
    EXPECT_LT(quiet, kSilent) << "nothing plays yet";

    source_->Play();
    Step();
    const double playing = Energy(*output_);
    ASSERT_GT(playing, 300) << "a playing source is heard";

    struct Case {
        const char* what;
        std::function<void(engine::AudioSource&)> change;
        bool heard;
    };
    const Case cases[] = {
        {"the listener pause silences it", [](engine::AudioSource&) { engine::AudioListener::SetPause(true); },
         false},
        {"... unless the source ignores the pause",
         [](engine::AudioSource& s) {
             engine::AudioListener::SetPause(true);
             s.ignoreListenerPause = true;
         },
         true},
        {"mute silences it", [](engine::AudioSource& s) { s.mute = true; }, false},
        {"Stop ends it", [](engine::AudioSource& s) { s.Stop(); }, false},
        {"disabling the source ends it", [](engine::AudioSource& s) { s.SetEnabled(false); }, false},
        {"a one-shot over a stopped source is heard",
         [this](engine::AudioSource& s) {
             s.Stop();
             s.PlayOneShot(clip_);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::AudioListener::SetPause(false);
        source_->ignoreListenerPause = false;
        source_->mute = false;
        source_->SetEnabled(true);
        source_->Stop();
        source_->Play();
        Step();
        c.change(*source_);
        Step();
        const double e = Energy(*output_);
        if (c.heard)
            EXPECT_GT(e, playing * 0.3);
        else
            EXPECT_LT(e, kSilent);
    }
}

TEST_F(SoundOutputTest, AWorldSourceFadesWithDistanceFromTheCamera) {
    source_->spatialBlend = 1;
    source_->loop = true;
    source_->Play();
    source_->transform.SetPosition({0, 0, 2});
    Step();
    const double near = Energy(*output_);
    source_->transform.SetPosition({0, 0, 60});
    Step();
    const double far = Energy(*output_);
    camera_->transform.SetPosition({0, 0, 58}); // the listener walks up to it
    Step();
    const double walkedUp = Energy(*output_);
    EXPECT_GT(near, far * 5);
    EXPECT_GT(walkedUp, far * 5);
}

TEST_F(SoundOutputTest, APointSoundPlaysOnAfterItsSourceIsMadeAndEndsWithIt) {
    clip_->voice = "explosion";
    clip_->length = 0.5f;
    engine::AudioSource::PlayClipAtPoint(clip_, {0, 0, 3});
    Step();
    EXPECT_GT(Energy(*output_), 300);
    for (int i = 0; i < 40; ++i) // past the clip's length: the temporary source goes
        Step();
    EXPECT_EQ(output_->Sounding(), 0);
}

// --- through the game ------------------------------------------------------------------------------

// The runner's game with the loopback output following it: every frame mixes its 1/60 s of sound.
struct HeardRun {
    runner_test::RunnerWorld world;
    std::unique_ptr<SoundOutput> output = SoundOutput::OpenLoopback();
    std::vector<std::int16_t> buffer;

    double Frame() {
        world.run.Frame();
        return Mix();
    }
    /// The frame's mean absolute sample.
    double Mix() {
        output->Update();
        output->Render(buffer, 735);
        double sum = 0;
        for (std::int16_t v : buffer)
            sum += std::abs(static_cast<int>(v));
        return sum / static_cast<double>(buffer.size());
    }
    /// Frames until the player's gun has fired; the sound of the few frames after the first shot.
    double HeardAfterFirstShot() {
        const int before = engine::AudioLog::Count("GunShot");
        for (int i = 0; i < 60 * 60 && engine::AudioLog::Count("GunShot") == before; ++i)
            Frame();
        EXPECT_GT(engine::AudioLog::Count("GunShot"), before) << "the autopilot never fired";
        double loudest = 0;
        for (int i = 0; i < 6; ++i)
            loudest = std::max(loudest, Frame());
        return loudest;
    }
};

TEST(GameSound, FiringIsHeardAndTheAudioSwitchSilencesTheGame) {
    {
        HeardRun on;
        if (!on.output) GTEST_SKIP() << "OpenAL Soft has no loopback device here";
        EXPECT_GT(on.HeardAfterFirstShot(), 300) << "the shots of level 1 are silent";
    }
    {
        HeardRun off;
        engine::Settings::SetString("Audio", "Off"); // as the menu's sound button leaves it
        double loudest = off.HeardAfterFirstShot();
        for (int i = 0; i < 30; ++i)
            loudest = std::max(loudest, off.Frame());
        EXPECT_LT(loudest, kSilent) << "\"Audio\" is \"Off\" and yet the game is heard";
    }
}

TEST(GameSound, ThePausePanelsMusicIgnoresTheListenerPause) {
    HeardRun run;
    if (!run.output) GTEST_SKIP() << "OpenAL Soft has no loopback device here";
    ASSERT_TRUE(run.world.Until([&] { return run.world.InMission(); }));
    GamePlayManager::Instance()->Pause();
    ASSERT_TRUE(engine::AudioListener::Pause());
    double heard = 0;
    for (int i = 0; i < 20; ++i) {
        run.world.Frames(1);
        heard += run.Mix() / 20;
    }
    EXPECT_GT(heard, 100) << "the pause music is silent";
}

} // namespace
