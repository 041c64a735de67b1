// The local ad clients: offline nothing ever loads; demo fill loads after a delay on the engine's unscaled
// clock; events and results arrive from the frame hook, never from inside the call that caused them.
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/core/core_types.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/log/log.h"
#include "platform/services/services.h"

using namespace services;

namespace {

constexpr double kFrame = 0.1;

class AdsTest : public ::testing::Test {
protected:
    // The recorders are attached before Initialise, so an event raised by initialising would also
    // end up in the list.
    AdsTest() {
        engine::RegisterCoreTypes();
        Listen(ads.InterstitialEvents(), "interstitial");
        Listen(ads.BannerEvents(), "banner");
        Listen(ads.NativeEvents(), "native");
        ads.Initialise({"app-1", "int-unit", "banner-unit"});
    }
    // The label is captured by value because the listener outlives this call. An entry reads as
    // stream, event name, optional message in brackets, then placement, for example "banner
    // OnAdFailedToLoad(No network) defaultBanner".
    void Listen(AdEventStream& stream, std::string label) {
        subscriptions.push_back(stream.Subscribe([this, label](const AdEvent& e) {
            std::string message = e.message.empty() ? "" : "(" + e.message + ")";
            events.push_back(label + " " + e.name + message + " " + e.placement);
        }));
    }
    // Display and video ads have separate switches, so both are set. Tests that leave this out run
    // offline.
    void Demo() {
        services.DisplayAds().SetDemoFill(true);
        services.VideoAds().SetDemoFill(true);
    }
    // The fill delay is 2 s; 0.1 s frames keep the times readable.
    void Run(double seconds) { engine.StepSeconds(seconds, kFrame); }
    // The callback only appends, so a test can tell no result yet (empty) from one result and from
    // a result delivered twice.
    ShowResultCallback Record() {
        return [this](ShowResult r) { results.push_back(r); };
    }

    engine::Engine engine;
    engine::LogCapture capture;
    // Member order matters: this is constructed before the ads and video references below are
    // bound through Services, and it is destroyed after them.
    ScopedServices services;
    ServicesClock clock{engine};
    DisplayAdService& ads = Services::DisplayAds();
    VideoAdService& video = Services::VideoAds();
    std::vector<std::string> events;
    std::vector<ShowResult> results;
    // Declared last and so destroyed first: the listeners are unsubscribed before the events list
    // they write to and the services they listen to go away.
    std::vector<Subscription> subscriptions;
};

using Strings = std::vector<std::string>;

TEST_F(AdsTest, OfflineEveryLoadFailsOnTheNextFrameAndNothingIsEverReady) {
    struct Case {
        const char* why;
        std::function<void(DisplayAdService&)> request;
        std::string event;
    };
    // The cases run in order against the same client, so the third asks again for the banner that
    // failed in the second, with another size and position, and must get a failure of its own.
    const Case cases[] = {
        {"interstitial", [](DisplayAdService& a) { a.LoadInterstitial(); },
         "interstitial OnAdFailedToLoad(No network) int-unit"},
        {"banner",
         [](DisplayAdService& a) { a.ShowBanner("defaultBanner", BannerSize::Banner, AdPosition::Top); },
         "banner OnAdFailedToLoad(No network) defaultBanner"},
        {"banner shown again asks again",
         [](DisplayAdService& a) {
             a.ShowBanner("defaultBanner", BannerSize::MediumRectangle, AdPosition::MiddleLeft);
         },
         "banner OnAdFailedToLoad(No network) defaultBanner"},
        {"native slot",
         [](DisplayAdService& a) {
             a.LoadNative({"nativesmall", "n-1", {280, 80}, AdPosition::TopLeft});
         },
         "native OnAdFailedToLoad(No network) nativesmall"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        events.clear();
        c.request(ads);
        EXPECT_TRUE(events.empty()) << "delivered from inside the call";
        Run(kFrame);
        EXPECT_EQ(events, Strings{c.event});
    }
    events.clear();
    // Thirty seconds is many times the fill delay, so an automatic retry or a late fill would show
    // up as an event.
    Run(30);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(ads.IsInterstitialReady());
    // Two entries from three placement requests: the repeated banner reused the slot of its name.
    // A failed slot stays listed, back in the idle state.
    ASSERT_EQ(ads.PlacedAds().size(), 2u);
    for (const PlacedAd& p : ads.PlacedAds())
        EXPECT_EQ(p.state, AdLoadState::Idle) << p.name;

    ads.ShowInterstitial();
    Run(kFrame);
    EXPECT_EQ(ads.CurrentOverlay(), nullptr);
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(capture.Contains("no interstitial ready; nothing shown"));
    EXPECT_EQ(capture.Errors(), 0);
}

TEST_F(AdsTest, LoadsBeforeInitialisingFailEvenWithDemoFill) {
    AdFillSettings fill;
    fill.demoFill = true;
    // A client of its own, because the fixture's is already initialised. Nothing drives it but the
    // Tick calls below.
    LocalDisplayAds fresh(fill);
    std::vector<AdEvent> seen;
    auto sub = fresh.InterstitialEvents().Subscribe([&](const AdEvent& e) { seen.push_back(e); });
    fresh.LoadInterstitial();
    fresh.Tick(0);
    // Five seconds is past the fill delay, so a load wrongly started by demo fill would have
    // delivered a second event by now.
    fresh.Tick(5);
    // Exactly one failure, with an empty placement because no unit id was ever supplied.
    EXPECT_EQ(seen,
              (std::vector<AdEvent>{{std::string(kOnAdFailedToLoad), std::string(kNotInitialised), ""}}));
    EXPECT_FALSE(fresh.IsInterstitialReady());
}

TEST_F(AdsTest, OfflineVideoIsNeverReadyAndAShowForAPlacementFails) {
    EXPECT_FALSE(video.IsInitialised());
    video.Initialise("game-1", false);
    EXPECT_TRUE(video.IsInitialised());
    Run(30);
    EXPECT_FALSE(video.IsReady());
    EXPECT_FALSE(video.IsReady("rewardedVideo"));

    // Both calls log that no video is ready, but only the second passed a callback, hence two log
    // lines and a single Failed result.
    video.Show();
    video.Show("rewardedVideo", Record());
    EXPECT_EQ(video.CurrentOverlay(), nullptr);
    EXPECT_TRUE(results.empty()) << "delivered from inside Show";
    Run(kFrame);
    EXPECT_EQ(results, std::vector<ShowResult>{ShowResult::Failed});
    EXPECT_EQ(capture.Sink().CountContaining(engine::LogLevel::Info, "no video ready"), 2);
}

TEST_F(AdsTest, DemoInterstitialLoadsAfterTheDelayAndAReloadOnCloseLoadsTheNext) {
    Demo();
    // As the game does: load the next interstitial when one closes.
    auto reload = ads.InterstitialEvents().Subscribe([&](const AdEvent& e) {
        // Runs while the closed event is being delivered, so the client must accept a new load
        // from inside a listener.
        if (e.name == kOnAdClosed) ads.LoadInterstitial();
    });
    ads.LoadInterstitial();
    ads.LoadInterstitial(); // the same load, not a second one
    // 1.9 s is one frame short of the 2 s fill delay; the next frame completes it. Together the
    // two checks pin the delay to a single frame.
    Run(1.9);
    EXPECT_FALSE(ads.IsInterstitialReady());
    Run(kFrame);
    EXPECT_TRUE(ads.IsInterstitialReady());
    EXPECT_EQ(events, Strings{"interstitial OnAdLoaded int-unit"});

    ads.ShowInterstitial();
    // Showing uses up the loaded ad, so readiness drops at once, before the overlay is closed.
    EXPECT_FALSE(ads.IsInterstitialReady());
    ads.ShowInterstitial(); // one at a time
    EXPECT_TRUE(capture.Contains("already showing"));
    Run(3);
    const AdOverlay* overlay = ads.CurrentOverlay();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->kind, AdKind::Interstitial);
    EXPECT_EQ(overlay->unitId, "int-unit");
    // The elapsed time is a sum of thirty 0.1 s frames, which need not be exactly 3.0 in floating
    // point, so a small tolerance is allowed.
    EXPECT_NEAR(overlay->elapsed, 3.0, 1e-9);

    // The overlay disappears within the call, while the closed event waits for the next frame.
    ads.CloseOverlay();
    EXPECT_EQ(ads.CurrentOverlay(), nullptr);
    Run(kFrame);
    EXPECT_EQ(events, (Strings{"interstitial OnAdLoaded int-unit", "interstitial OnAdOpening int-unit",
                               "interstitial OnAdClosed int-unit"}));
    // The reload, asked for as the closed event arrived, waits a full fill delay.
    Run(1.9);
    EXPECT_FALSE(ads.IsInterstitialReady());
    Run(kFrame);
    EXPECT_TRUE(ads.IsInterstitialReady());
    EXPECT_EQ(events.back(), "interstitial OnAdLoaded int-unit");
}

TEST_F(AdsTest, DemoBannersAndNativeSlotsLoadOnceAndAreMovedHiddenAndDestroyedByName) {
    Demo();
    LocalDisplayAds& local = services.DisplayAds();
    ads.ShowBanner("defaultBanner", BannerSize::Banner, AdPosition::Top);
    ads.LoadNative({"nativesmall", "native-1", {280, 80}, AdPosition::TopLeft});
    Run(1.0);
    ads.ShowBanner("defaultBanner", BannerSize::MediumRectangle,
                   AdPosition::MiddleLeft); // moves it, same load
    // The banner loads 2 s after its first request. Had the second ShowBanner restarted the load,
    // it would be due only at 3 s and its event would be absent here.
    Run(1.0);
    EXPECT_EQ(events, (Strings{"banner OnAdLoaded defaultBanner", "native OnAdLoaded nativesmall"}));

    const PlacedAd* banner = local.Find(AdKind::Banner, "defaultBanner");
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->state, AdLoadState::Loaded);
    EXPECT_TRUE(banner->visible);
    EXPECT_EQ(banner->unitId, "banner-unit");
    EXPECT_EQ(banner->size, (PixelSize{300, 250}));
    EXPECT_EQ(banner->position, AdPosition::MiddleLeft);
    // The banner and native pointers are read again after the show and hide calls to see the slots
    // change in place. They must not be used once the slots are destroyed below.
    const PlacedAd* native = local.Find(AdKind::Native, "nativesmall");
    ASSERT_NE(native, nullptr);
    EXPECT_EQ(native->state, AdLoadState::Loaded);
    EXPECT_FALSE(native->visible) << "a native slot waits to be shown";
    ads.ShowNative("nativesmall");
    EXPECT_TRUE(native->visible);
    ads.HideBanner("defaultBanner");
    EXPECT_FALSE(banner->visible);
    // An unknown name is only logged and creates no slot, which is why destroying the two known
    // ones leaves the list empty.
    ads.ShowNative("nativelarge");
    EXPECT_TRUE(capture.Contains("no native ad named \"nativelarge\""));

    ads.DestroyBanner("defaultBanner");
    ads.DestroyNative("nativesmall");
    EXPECT_TRUE(ads.PlacedAds().empty());

    // A slot destroyed while loading and made again waits its own full delay.
    const NativeAdRequest medium{"nativemedium", "native-2", {360, 132}, AdPosition::BottomLeft};
    ads.LoadNative(medium);
    Run(1.0);
    ads.DestroyNative("nativemedium");
    ads.LoadNative(medium);
    // This is 2.5 s after the first request but 1.5 s after the second. If the destroyed slot's
    // load still counted, it would have completed at 2 s and marked the new slot as loaded.
    Run(1.5);
    EXPECT_EQ(local.Find(AdKind::Native, "nativemedium")->state, AdLoadState::Loading);
    Run(0.5);
    // Looked up again by name, not through a kept pointer, and now exactly 2 s after the second
    // request.
    EXPECT_EQ(local.Find(AdKind::Native, "nativemedium")->state, AdLoadState::Loaded);
    EXPECT_EQ(capture.Errors(), 0);
}

TEST_F(AdsTest, DemoVideoResultFollowsHowLongItsOverlayWasOpen) {
    Demo();
    // Initialising is enough to start the first video loading; unlike interstitials, there is no
    // separate load call.
    video.Initialise("game-1", true);
    Run(2.0);
    struct Case {
        const char* why;
        double open;
        ShowResult expected;
    };
    // The cases sit on both sides of the 5 s length: 4.9 s is still skipped, and exactly 5.0 s
    // already counts as finished.
    const Case cases[] = {
        {"closed at once", 0, ShowResult::Skipped},
        {"closed a frame before the end", 4.9, ShowResult::Skipped},
        {"closed at the end", 5.0, ShowResult::Finished},
        {"watched past the end", 8.0, ShowResult::Finished},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ASSERT_TRUE(video.IsReady("rewardedVideo"));
        results.clear();
        video.Show("rewardedVideo", Record());
        ASSERT_NE(video.CurrentOverlay(), nullptr);
        EXPECT_EQ(video.CurrentOverlay()->placement, "rewardedVideo");
        EXPECT_EQ(video.CurrentOverlay()->length, 5.0);
        // An open time of 0 runs no frame at all, so the overlay closes in the state Show left it.
        if (c.open > 0) Run(c.open);
        video.CloseOverlay();
        EXPECT_TRUE(results.empty()) << "delivered from inside CloseOverlay";
        Run(kFrame);
        EXPECT_EQ(results, std::vector<ShowResult>{c.expected});
        EXPECT_FALSE(video.IsReady());
        // With the frame that delivered the result this makes 2 s since the close, so the next
        // case, and the plain show after the loop, find a video ready.
        Run(1.9); // the next video a fill delay after the close
    }
    // A plain show has no result to deliver.
    video.Show();
    EXPECT_EQ(video.CurrentOverlay()->placement, kDefaultVideoPlacement);
    video.CloseOverlay();
    Run(kFrame);
    EXPECT_EQ(capture.Errors(), 0);
}

TEST_F(AdsTest, DemoLoadsAndVideoViewTimeGoOnWhileTheGameIsPaused) {
    Demo();
    video.Initialise("game-1", false);
    ads.LoadInterstitial();
    engine::Time::SetTimeScale(0); // the pause and the mission-complete panel, when the game shows ads
    // Frames are counted instead of seconds because no game time passes at scale 0. Twenty frames
    // of 0.1 s make the 2 s of unscaled time that both loads need.
    engine.StepFrames(20, kFrame);
    EXPECT_TRUE(ads.IsInterstitialReady());
    ASSERT_TRUE(video.IsReady());
    video.Show("rewardedVideo", Record());
    // Fifty frames are 5 s of unscaled viewing, just enough for Finished; measured in game time
    // the video would have been open for 0 s and skipped.
    engine.StepFrames(50, kFrame);
    video.CloseOverlay();
    engine.StepFrames(1, kFrame);
    EXPECT_EQ(results, std::vector<ShowResult>{ShowResult::Finished});
}

TEST(AdEventStreamTest, SubscriptionsEndWithTheirHandleAndAThrowingListenerIsContained) {
    engine::LogCapture capture;
    AdEventStream stream;
    std::vector<std::string> log;
    // Declared before the first listener because that listener captures it by reference; it is
    // filled in only after two others have subscribed.
    Subscription later;
    auto first = stream.Subscribe([&](const AdEvent& e) {
        log.push_back("first " + e.name);
        later.Reset(); // ends a listener still waiting in this delivery
    });
    auto broken = stream.Subscribe([](const AdEvent&) { throw std::runtime_error("listener broke"); });
    // Subscribed after the first listener, so it is still waiting its turn when that one resets it
    // during the first Raise. It never logs, not even for "A".
    later = stream.Subscribe([&](const AdEvent& e) { log.push_back("later " + e.name); });
    {
        // The handle dies at the end of this block and takes its listener with it, so "gone" is
        // never logged.
        auto gone = stream.Subscribe([&](const AdEvent&) { log.push_back("gone"); });
    }
    auto kept = stream.Subscribe([&](const AdEvent& e) { log.push_back("kept " + e.name); });

    stream.Raise({"A", "", ""});
    // On this second pass the first listener resets a handle that has already ended, which has to
    // be harmless.
    stream.Raise({"B", "", ""});
    EXPECT_EQ(log, (std::vector<std::string>{"first A", "kept A", "first B", "kept B"}));
    // One error for each Raise, both from the throwing listener. The kept listener comes after it
    // and still ran both times, so the exception did not stop the delivery.
    EXPECT_EQ(capture.Errors(), 2);
    EXPECT_TRUE(capture.Contains("listener broke"));
    // The first, the throwing and the kept listener remain: throwing does not unsubscribe a
    // listener.
    EXPECT_EQ(stream.ListenerCount(), 3u);

    Subscription outlives;
    {
        AdEventStream shortLived;
        outlives = shortLived.Subscribe([](const AdEvent&) {});
        EXPECT_TRUE(outlives.Active());
    }
    // The handle learns that its stream has been destroyed, so it reports inactive although nobody
    // reset it.
    EXPECT_FALSE(outlives.Active());
    outlives.Reset(); // must not touch the gone stream
}

} // namespace
