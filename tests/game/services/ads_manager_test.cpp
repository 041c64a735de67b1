// AdsManager: one persistent manager, the game's placement moments with services ready and not, the show
// operations' slots and sizes, and the service events it answers.
#include <string>
#include <vector>

#include "tests/game/services/ads_world.h"

using namespace ads_test;
using engine::Scene;
using services::AdKind;
using services::AdPosition;
using services::BannerSize;

namespace {

using Strings = std::vector<std::string>;

/// Names of the objects that hold a manager; "*" marks one that survives scene loads.
Strings Managers(engine::Engine& engine) {
    // An object outside the active scene is taken as persistent, so "AdsManager*" means one
    // manager that has left the scene it was created in. Comparing the whole list also catches a
    // second manager that was not removed.
    Strings out;
    for (AdsManager* m : engine.FindObjectsOfType<AdsManager>(true))
        out.push_back(m->gameObject.Name() + (m->gameObject.GetScene() == engine.ActiveScene() ? "" : "*"));
    return out;
}

// --- One manager -------------------------------------------------------------------------------------

TEST(AdsManagerInstance, AManagerInALaterSceneRemovesItsOwnObjectAndTheFirstStays) {
    AdsWorld w;
    // LoadSceneNow takes positions in this list: 0 is Menu, 1 is Gameplay. Each function builds
    // its scene afresh on every load, so returning to the menu creates another manager.
    w.engine.SetSceneList({
        {"Menu",
         [](Scene& s) {
             AdsWorld::SetUpFirstScene(s);
             return true;
         }},
        {"Gameplay",
         [](Scene& s) {
             AdsWorld::Add<AdsManager>(s, "SecondManager");
             return true;
         }},
    });
    ASSERT_TRUE(w.engine.LoadSceneNow(0));
    // Half a second is five frames of 0.1 s, which gives the start-up and the removal of
    // duplicates frames to finish in before the managers are listed.
    w.Run(0.5);
    // This pointer serves as an identity across the scene loads. It is not used again once its
    // object is destroyed further down.
    AdsManager* first = AdsManager::Instance().Get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Managers(w.engine), Strings{"AdsManager*"});
    EXPECT_TRUE(w.services.DisplayAds().IsInitialised()) << "the rest of its scene woke too";

    w.engine.LoadSceneNow(1);
    w.Run(0.5);
    EXPECT_EQ(AdsManager::Instance().Get(), first);
    EXPECT_EQ(Managers(w.engine), Strings{"AdsManager*"}) << "the second removed its object";
    // The fixture's listener and the first manager's: the duplicate never subscribed.
    EXPECT_EQ(w.services.DisplayAds().InterstitialEvents().ListenerCount(), 2u);

    w.engine.LoadSceneNow(0); // back to the menu: its manager is a duplicate now
    w.Run(0.5);
    EXPECT_EQ(AdsManager::Instance().Get(), first);
    EXPECT_EQ(Managers(w.engine), Strings{"AdsManager*"});

    // Once the first is gone, the next manager to wake takes its place.
    w.engine.Destroy(first->gameObject);
    // The same scene lost its manager when it was loaded earlier. The only difference now is that
    // no first manager exists, so this time SecondManager stays and becomes persistent.
    w.engine.LoadSceneNow(1);
    w.Run(0.5);
    EXPECT_EQ(Managers(w.engine), Strings{"SecondManager*"});
    EXPECT_EQ(AdsManager::Instance()->gameObject.Name(), "SecondManager");
    EXPECT_EQ(w.capture.Errors(), 0);
}

// The order of creation is the reverse of SetUpFirstScene: the component that needs the manager
// comes before it. A manager already found through Instance() must not take itself for a duplicate
// when its own turn to wake comes.
TEST(AdsManagerInstance, OneFoundBeforeItWakesIsKeptAndSurvivesSceneLoads) {
    AdsWorld w;
    w.services.DisplayAds().SetDemoFill(true);
    w.engine.SetSceneList({
        {"Menu",
         [](Scene& s) {
             // The start-up component wakes first and finds the manager through Instance().
             AdsWorld::Add<AdInitialization>(s, "AdInit", [](AdInitialization& a) { a.BannerId = "b"; });
             AdsWorld::Add<AdsManager>(s, "AdsManager");
             return true;
         }},
        {"Gameplay", [](Scene&) { return true; }},
    });
    ASSERT_TRUE(w.engine.LoadSceneNow(0));
    w.Run(0.5);
    EXPECT_EQ(Managers(w.engine), Strings{"AdsManager*"});
    // The unit id reaching the ad service shows that the start-up component's call went through
    // the manager it found, although that manager had not woken yet.
    EXPECT_EQ(w.services.DisplayAds().Ids().bannerId, "b");
    EXPECT_EQ(w.services.DisplayAds().InterstitialEvents().ListenerCount(), 2u) << "it woke and started";

    // Gameplay creates nothing, so a manager listed after this load can only be the one carried
    // over from the menu.
    w.engine.LoadSceneNow(1);
    w.Run(0.5);
    EXPECT_EQ(Managers(w.engine), Strings{"AdsManager*"});
    ASSERT_TRUE(AdsManager::Instance());
    EXPECT_EQ(w.capture.Errors(), 0);
}

TEST(AdsManagerInstance, WithoutAManagerEachCallEndsItsCallbackWithOneErrorLine) {
    AdsWorld w;
    // A value that start-up would not leave in place: finding 1.0 afterwards proves that Awake ran
    // as far as resetting the time scale before it stopped.
    engine::Time::SetTimeScale(0.25f);
    w.engine.SetSceneList({{"Menu", [](Scene& s) {
                                AdsWorld::Add<AdInitialization>(s, "AdInit");
                                return true;
                            }}});
    // No frames are run here, because waking, and with it the error line, happens during the load
    // itself.
    ASSERT_TRUE(w.engine.LoadSceneNow(0));
    EXPECT_FALSE(AdsManager::Instance());
    EXPECT_EQ(w.capture.Errors(), 1);
    EXPECT_TRUE(w.capture.Contains("AdInitialization.Awake"));
    // The step before the first call stays done; the ones after it are not made.
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    EXPECT_FALSE(w.services.DisplayAds().IsInitialised());
    EXPECT_NE(engine::Screen::SleepTimeout(), engine::SleepTimeout::NeverSleep);

    auto& show = w.engine.CreateObject("Button").AddComponent<AdShow>();
    // Run through Contain, the failing press ends in one more error line, taking the count from 1
    // to 2, and the test carries on to check that no banner was placed.
    engine::Engine::Contain(&show, "ShowBanner", [&] { AdsWorld::Press(show, "ShowBanner"); });
    EXPECT_EQ(w.capture.Errors(), 2);
    EXPECT_EQ(w.Banner(), "none");
}

// --- Placement by moment -----------------------------------------------------------------------------

TEST(AdsPlacement, EachMomentShowsWhatIsReadyAndNothingOffline) {
    // The calls are pressed in the order given. The shown column is indexed by fill: for the pause
    // row, Ready gives "video rewardedVideo", InterstitialOnly falls back to the interstitial, and
    // Offline gives an empty string.
    struct Moment {
        const char* moment;
        Strings calls;
        const char* banner;
        const char* shown[3]; // by Fill: Ready, InterstitialOnly, Offline
    };
    // This must match the text Overlays() builds, which is "interstitial " followed by the unit id
    // set in SetUpFirstScene.
    const char* kInterstitial = "interstitial int-unit";
    const Moment moments[] = {
        {"menu starts", {"ShowBannerAtLEFT"}, "300x250 MiddleLeft", {"", "", ""}},
        {"menu loads a scene", {"ShowInterstitial"}, "320x50 Top", {kInterstitial, kInterstitial, ""}},
        {"gameplay starts; resume", {"ShowBannerAtTop"}, "320x50 Top", {"", "", ""}},
        {"pause: video for the zone first",
         {"ShowBannerAtLEFT", "ShowZevraAddAndPelto"},
         "300x250 MiddleLeft",
         {"video rewardedVideo", kInterstitial, ""}},
        {"mission completed",
         {"ShowZevraAddAndPelto", "ShowBannerAtLEFT"},
         "300x250 MiddleLeft",
         {"video rewardedVideo", kInterstitial, ""}},
        {"mission failed: never a video",
         {"ShowInterstitial", "ShowBannerAtLEFT"},
         "300x250 MiddleLeft",
         {kInterstitial, kInterstitial, ""}},
        {"results video button: default placement", {"ShowZevraAdd"}, "320x50 Top", {"video video", "", ""}},
        {"rewarded button: no interstitial fallback",
         {"Rewardedvideo"},
         "320x50 Top",
         {"video rewardedVideo", "", ""}},
        {"video or interstitial", {"ShowZevraPeltointer"}, "320x50 Top", {"video video", kInterstitial, ""}},
        {"level complete", {"LevelCompleteee"}, "320x50 Top", {"video video", kInterstitial, ""}},
        {"level failed", {"LevelFailleddd"}, "320x50 Top", {"video video", kInterstitial, ""}},
    };
    // The order must stay that of the three entries in Moment::shown, since one index picks both
    // the fill and the expected overlay.
    const Fill fills[] = {Fill::Ready, Fill::InterstitialOnly, Fill::Offline};
    for (int f = 0; f < 3; ++f) {
        for (const Moment& m : moments) {
            SCOPED_TRACE(std::string(m.moment) + ", fill " + std::to_string(f));
            // Eleven moments under three fills make 33 separate worlds. Sharing one would let an
            // overlay left open, or an ad already used up, change what the next moment shows.
            AdsWorld w;
            AdsManager& manager = w.StartUp(fills[f]);
            for (const std::string& call : m.calls)
                AdsWorld::Press(manager, call);
            // StartUp has already waited for the fills, so one frame of 0.1 s is enough. It is
            // also far shorter than the 2 s fill delay, so no newly requested ad can arrive and
            // blur the result.
            w.Run(kFrame);
            EXPECT_EQ(w.Overlays(), m.shown[f]);
            // Offline, the banner is still placed with its size and position; only its load state
            // differs.
            EXPECT_EQ(w.Banner(),
                      std::string(m.banner) + (fills[f] == Fill::Offline ? " not loaded" : " loaded"));
            EXPECT_EQ(w.capture.Errors(), 0);
        }
    }
}

TEST(AdsPlacement, BannersAreOneInstanceAndNativeSlotsTakeTheirSizesAndUnits) {
    AdsWorld w;
    AdsManager& manager = w.StartUp(Fill::Ready);
    struct BannerCase {
        const char* op;
        BannerSize size;
        AdPosition position;
    };
    // The last row matters later: its 300x250 MiddleRight banner is the one still expected after
    // the native ads have been placed and HideBanner pressed.
    const BannerCase banners[] = {
        {"ShowBannerAtTop", BannerSize::Banner, AdPosition::Top},
        {"ShowBannerAtBottom", BannerSize::Banner, AdPosition::Bottom},
        {"ShowSmartBannerAtTop", BannerSize::SmartBanner, AdPosition::Top},
        {"ShowSmartBannerAtBottom", BannerSize::SmartBanner, AdPosition::Bottom},
        {"ShowBannerAtLEFT", BannerSize::MediumRectangle, AdPosition::MiddleLeft},
        {"ShowBannerAtRIGHT", BannerSize::MediumRectangle, AdPosition::MiddleRight},
    };
    for (const BannerCase& c : banners) {
        SCOPED_TRACE(c.op);
        AdsWorld::Press(manager, c.op);
        // Every operation is looked up under the same name, which is how the test shows that each
        // one re-places the single banner rather than adding another.
        const services::PlacedAd* banner = w.services.DisplayAds().Find(AdKind::Banner, "defaultBanner");
        ASSERT_NE(banner, nullptr);
        // The pixel size is asked of the service, so the table needs no literal for the smart
        // banner. Size, position and visibility are checked without running a frame, as they do
        // not wait for the ad to load.
        EXPECT_EQ(banner->size, services::BannerPixels(c.size));
        EXPECT_EQ(banner->position, c.position);
        EXPECT_TRUE(banner->visible);
    }

    struct NativeCase {
        const char* op;
        const char* slot;
        const char* placed;
        const char* unit;
    };
    // The units follow the manager's fields as SetUpFirstScene fills them: nativeBannerID is
    // "native-1", nativeBannerID2 is "native-2" and nativeBannerID1 is "native-3". The last two
    // operations share a slot, so six presses leave five native ads.
    const NativeCase natives[] = {
        {"nativeadd", "nativebanner1", "280x250 TopRight", "native-1"},
        {"nativeaddLarge", "nativelarge", "320x320 BottomRight", "native-1"},
        {"nativeaddmedium", "nativemedium", "360x132 BottomLeft", "native-2"},
        {"nativeaddsmall", "nativesmall", "280x80 TopLeft", "native-3"},
        {"ShowNativeAdatTop", "defaultNativeBanner", "360x100 Top", "native-1"},
        {"ShowNativeAdatTopcenter", "defaultNativeBanner", "360x100 Top", "native-1"},
    };
    for (const NativeCase& c : natives)
        AdsWorld::Press(manager, c.op);
    // All the slots are requested first, so this single wait of 2.5 s covers the 2 s fill delay of
    // each.
    w.Run(kSettle);
    for (const NativeCase& c : natives) {
        SCOPED_TRACE(c.op);
        EXPECT_EQ(w.Placed(AdKind::Native, c.slot), std::string(c.placed) + " loaded");
        EXPECT_EQ(w.services.DisplayAds().Find(AdKind::Native, c.slot)->unitId, c.unit);
    }

    auto names = [&] {
        Strings out;
        for (const services::PlacedAd& ad : w.services.DisplayAds().PlacedAds())
            out.push_back(ad.name);
        return out;
    };
    // The list follows the order in which the names were first placed, and defaultNativeBanner
    // appears once although two operations used it.
    const Strings all = {"defaultBanner", "nativebanner1", "nativelarge",
                         "nativemedium",  "nativesmall",   "defaultNativeBanner"};
    ASSERT_EQ(names(), all);
    AdsWorld::Press(manager, "nativemultiple");
    AdsWorld::Press(manager, "HideBanner");
    EXPECT_EQ(names(), all) << "neither makes an ad call";
    // Placed() would add " hidden" for an invisible banner, so this also shows that HideBanner
    // leaves the banner visible.
    EXPECT_EQ(w.Banner(), "300x250 MiddleRight loaded");
    // Each of these clears one slot of its own. The banner and defaultNativeBanner belong to none
    // of them and so remain.
    for (const char* op :
         {"nativeadddestroy", "Nativealargedestroy", "Nativeamediumdestroy", "NativeaSmalldestroy"})
        AdsWorld::Press(manager, op);
    EXPECT_EQ(names(), (Strings{"defaultBanner", "defaultNativeBanner"}));
    EXPECT_EQ(w.capture.Errors(), 0);
}

// --- Service events ----------------------------------------------------------------------------------

TEST(AdsEvents, OnlyAClosedInterstitialLoadsTheNext) {
    AdsWorld w;
    AdsManager& manager = w.StartUp(Fill::Ready);
    ASSERT_TRUE(w.services.DisplayAds().IsInterstitialReady());

    AdsWorld::Press(manager, "ShowInterstitial");
    // The wait is longer than the fill delay on purpose: had opening the ad requested another, it
    // would be ready by now and the next check would fail.
    w.Run(kSettle);
    EXPECT_FALSE(w.services.DisplayAds().IsInterstitialReady()) << "opening requests nothing";
    AdsWorld::Press(manager, "ShowInterstitial"); // nothing ready: nothing shown, nothing requested
    w.Run(kSettle);
    EXPECT_FALSE(w.services.DisplayAds().IsInterstitialReady());

    // Closing is the one step that requests a new ad, which then needs the following 2.5 s to
    // fill.
    w.services.DisplayAds().CloseOverlay();
    w.Run(kSettle);
    EXPECT_TRUE(w.services.DisplayAds().IsInterstitialReady());
    // StartUp cleared the events of the first load, so these three belong to this test. A single
    // OnAdOpening also confirms that the second press opened nothing.
    EXPECT_EQ(w.interstitialEvents, (Strings{"OnAdOpening", "OnAdClosed", "OnAdLoaded"}));
}

TEST(AdsEvents, ARewardedResultGrantsNothing) {
    struct Case {
        const char* why;
        double watchSeconds;
        bool managerGone;
    };
    const Case cases[] = {
        {"watched to the end", 5.5, false},
        {"skipped", 1.0, false},
        {"the manager is gone when the result comes", 5.5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        AdsWorld w;
        AdsManager& manager = w.StartUp(Fill::Ready);
        AdsWorld::Press(manager, "ShowZevraAddAndPelto");
        // Without a video on screen there would be no result to deliver, and the checks below
        // would pass without testing anything.
        ASSERT_EQ(w.Overlays(), "video rewardedVideo");
        w.Run(c.watchSeconds);
        // The manager is destroyed while its video is still showing, so the result arrives after
        // its owner is gone. That must cause neither an error nor a stored reward.
        if (c.managerGone) w.engine.Destroy(manager.gameObject);
        // Closing the overlay ends the viewing, and the time run before it decides whether the
        // video counts as watched (5.5 s) or skipped (1.0 s).
        w.services.VideoAds().CloseOverlay();
        w.Run(kSettle);
        EXPECT_EQ(w.Overlays(), "");
        EXPECT_TRUE(engine::Settings::Current().Entries().empty()) << "nothing stored, no coins";
        EXPECT_EQ(w.capture.Errors(), 0);
    }
}

TEST(AdsEvents, NativeAdEventsAreLoggedAndTheRestIgnored) {
    AdsWorld w;
    AdsManager& manager = w.StartUp(Fill::Offline);
    // Start-up runs offline too and may log, so the capture is emptied to make the count of one
    // below refer to the two presses only.
    w.capture.Clear();
    AdsWorld::Press(manager, "nativeadd");
    AdsWorld::Press(manager, "ShowBannerAtBottom");
    // Two frames, 0.2 s, are enough here because an offline request fails without waiting out the
    // 2 s fill delay.
    w.Run(kFrame * 2);
    EXPECT_TRUE(w.capture.Contains("native ad event OnAdFailedToLoad: No network"));
    // Both presses fail to load, yet only one record appears, and the check above shows it is the
    // native ad's.
    EXPECT_EQ(w.capture.Records().size(), 1u) << "a failed banner is not logged";
    EXPECT_EQ(w.capture.Errors(), 0);
}

} // namespace
