// The start-up component, the button wrappers and the cross-promotion panel.
#include <string>
#include <vector>

#include "game/services/cross_promotion.h"
#include "platform/engine/core/random.h"
#include "platform/engine/platform_services/application.h"
#include "tests/game/services/ads_world.h"

using namespace ads_test;
using engine::Application;
using engine::NetworkReachability;

namespace {

using Strings = std::vector<std::string>;

// Puts ", " in front of an item only once the result has text, so {"panel", "tile0"} gives "panel,
// tile0" and an empty list gives "". Empty items at the front leave no separator behind.
std::string Join(const Strings& items) {
    std::string out;
    for (const std::string& s : items)
        out += (out.empty() ? "" : ", ") + s;
    return out;
}

TEST(AdComponents, ScenesSeeTheFieldsAndOperationsByTheirNames) {
    AdsWorld w; // registers the types
    struct Case {
        const char* type;
        Strings fields;
    };
    const Case cases[] = {
        {"AdsManager", {"adManager", "zoneId", "nativeBannerID", "nativeBannerID2", "nativeBannerID1"}},
        {"AdInitialization",
         {"BannerId", "InterstitialId", "zevraid", "starapptid", "heyzappid", "chartbosstappid",
          "chartbosstsignatureid", "AppLovin_sdk_Key", "loadingtime"}},
        {"AdShow", {}},
        {"Ads", {"Ads_Panel", "Obj"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const engine::TypeInfo* type = engine::TypeRegistry::Get().Find(c.type);
        // Stops the test for an unregistered name before the type is dereferenced.
        ASSERT_NE(type, nullptr);
        // Compares descriptor addresses, so the base must be the very entry the registry returns
        // for that name.
        EXPECT_EQ(type->base, engine::TypeRegistry::Get().Find("Kv_Behaviour"));
        Strings fields;
        for (const engine::FieldInfo& f : type->fields)
            fields.push_back(f.name);
        // Vector equality checks the order of the fields as well as their names, and an empty
        // list, as for AdShow, demands that there are none.
        EXPECT_EQ(fields, c.fields);
    }
    // A template never wakes: its fields are the defaults.
    auto& init = w.engine.CreateTemplate("Init").AddComponent<AdInitialization>();
    EXPECT_EQ(init.AppLovin_sdk_Key.size(), 86u) << "the ad network's key form";
    EXPECT_EQ(init.loadingtime, 6.0f);
}

// --- AdInitialization --------------------------------------------------------------------------------

TEST(AdInitialization, WakingSetsBothServicesUpWithItsIdsAndPutsUpTheTopBanner) {
    AdsWorld w;
    // Set to a value other than 1 so that the check for 1.0 below proves that start-up put the
    // game back to normal speed.
    engine::Time::SetTimeScale(0.5f);
    AdsManager& manager = w.StartUp(Fill::Ready);

    const services::DisplayAdIds& ids = w.services.DisplayAds().Ids();
    EXPECT_EQ(ids.bannerId, "banner-unit");
    EXPECT_EQ(ids.interstitialId, "int-unit");
    EXPECT_EQ(ids.appId, "");
    EXPECT_EQ(w.services.VideoAds().GameId(), "video-game-1");
    EXPECT_FALSE(w.services.VideoAds().TestMode());
    EXPECT_EQ(w.Banner(), "320x50 Top loaded");
    EXPECT_TRUE(w.services.DisplayAds().IsInterstitialReady());
    EXPECT_TRUE(w.services.VideoAds().IsReady());
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    EXPECT_EQ(engine::Screen::SleepTimeout(), engine::SleepTimeout::NeverSleep);

    // The video service is initialised once only: a second id is not even offered to it.
    w.capture.Clear();
    // The press comes right after the log was cleared, so the two checks show that the second id
    // is dropped without a line in the log.
    AdsWorld::Press(manager, "InitZevraadd", engine::Value("another-game"));
    EXPECT_EQ(w.services.VideoAds().GameId(), "video-game-1");
    EXPECT_EQ(w.capture.Records().size(), 0u);

    auto& init = *w.engine.FindObjectOfType<AdInitialization>();
    // The banner is already at the top from start-up, so the same text afterwards shows that this
    // call leaves its place and size alone.
    AdsWorld::Press(init, "ShowBanner");
    EXPECT_EQ(w.Banner(), "320x50 Top loaded");
    AdsWorld::Press(init, "ShowInterstitial");
    EXPECT_EQ(w.Overlays(), "interstitial int-unit");
    EXPECT_EQ(w.capture.Errors(), 0);
}

// --- AdShow ------------------------------------------------------------------------------------------

TEST(AdShow, ButtonsPassOnToTheManager) {
    // Each row is one button with its outcome for both fills. Start-up has already placed a top
    // banner, which is why buttons that do not touch the banner still expect "320x50 Top"; only
    // ShowBanner moves it to the bottom.
    struct Case {
        const char* button;
        const char* ready; // overlays | banner | interstitial events
        // An empty part keeps its separators: " | 320x50 Top not loaded | " means no overlay, the
        // banner of start-up, and no interstitial event.
        const char* offline;
    };
    const Case cases[] = {
        {"ShowInterstitial", "interstitial int-unit | 320x50 Top loaded | OnAdOpening",
         " | 320x50 Top not loaded | "},
        {"ShowBanner", " | 320x50 Bottom loaded | ", " | 320x50 Bottom not loaded | "},
        {"HideBanner", " | 320x50 Top loaded | ", " | 320x50 Top not loaded | "},
        // Ready: one is loaded already, so the service has nothing to do.
        {"LoadInterstitial", " | 320x50 Top loaded | ", " | 320x50 Top not loaded | OnAdFailedToLoad"},
        {"ShowZevra", "video video | 320x50 Top loaded | ", " | 320x50 Top not loaded | "},
        {"ShowNextLevel", " | 320x50 Top loaded | ", " | 320x50 Top not loaded | "},
    };
    for (const Case& c : cases) {
        for (Fill fill : {Fill::Ready, Fill::Offline}) {
            SCOPED_TRACE(std::string(c.button) + (fill == Fill::Ready ? " ready" : " offline"));
            // A new world for each button and fill, so neither an overlay nor a moved banner
            // carries over to the next combination.
            AdsWorld w;
            w.StartUp(fill);
            auto& buttons = w.engine.CreateObject("Buttons").AddComponent<AdShow>();
            AdsWorld::Press(buttons, c.button);
            // Events are compared only after one frame, which gives the service a chance to
            // deliver them, such as the failed load of LoadInterstitial offline.
            w.Run(kFrame);
            EXPECT_EQ(w.Overlays() + " | " + w.Banner() + " | " + Join(w.interstitialEvents),
                      fill == Fill::Ready ? c.ready : c.offline);
            EXPECT_EQ(w.capture.Errors(), 0);
        }
    }
}

// --- Ads: cross-promotion ----------------------------------------------------------------------------

/// A cross-promotion panel with its tiles, all hidden, and the Ads component woken over them.
class PromoWorld {
public:
    // The order matters. Types are registered before any object is made, and reachability is set
    // before the component wakes. The holder is created inactive, so adding Ads does not wake it
    // until its fields are filled and SetActive(true) runs last.
    explicit PromoWorld(NetworkReachability reach, int tileCount = 2, bool withPanel = true) {
        engine::RegisterCoreTypes();
        Kv::RegisterFrameworkTypes();
        RegisterGameServicesTypes();
        Application::Reset();
        Application::SetInternetReachability(reach);
        panel = &Hidden("Ads_Panel");
        // Both tiles exist whatever tileCount says; the count only limits how many are handed to
        // the component. It must lie between 0 and 2, since the loop below indexes tiles without a
        // check.
        for (int i = 0; i < 2; ++i)
            tiles.push_back(&Hidden("Tile" + std::to_string(i)));
        engine::GameObject& holder = Hidden("Promo");
        ads = &holder.AddComponent<Ads>();
        if (withPanel) ads->Ads_Panel = panel;
        for (int i = 0; i < tileCount; ++i)
            ads->Obj.push_back(tiles[static_cast<std::size_t>(i)]);
        holder.SetActive(true);
    }
    // Application is reached through static calls, so what a test sets there would outlive this
    // world without the reset.
    ~PromoWorld() { Application::Reset(); }
    PromoWorld(const PromoWorld&) = delete;
    PromoWorld& operator=(const PromoWorld&) = delete;

    // The object is switched off before any component is added, so a component added to it later
    // finds it inactive.
    engine::GameObject& Hidden(std::string name) {
        engine::GameObject& g = engine.CreateObject(std::move(name));
        g.SetActive(false);
        return g;
    }
    /// The active ones of panel and tiles.
    std::string Shown() const {
        // Panel first, then tiles by index, which fixes the text the tests compare: panel and
        // second tile give "panel, tile1", nothing shown gives "". Tiles that were not handed to
        // Ads are listed as well.
        Strings out;
        if (panel->ActiveSelf()) out.push_back("panel");
        for (std::size_t i = 0; i < tiles.size(); ++i)
            if (tiles[i]->ActiveSelf()) out.push_back("tile" + std::to_string(i));
        return Join(out);
    }

    // Declared before the engine, so it is built first and destroyed last and can also catch lines
    // logged while the engine shuts down.
    engine::LogCapture capture;
    engine::Engine engine;
    engine::GameObject* panel = nullptr;
    std::vector<engine::GameObject*> tiles;
    Ads* ads = nullptr;
};

/// The engine random draw that Activate makes after this seed.
int DrawAfter(std::uint64_t seed) {
    // Seeds, takes the draw, then seeds again, so the next draw with the same range repeats the
    // returned value. This predicts Activate only if nothing else draws in between, so callers
    // build the world first and call this just before Activate.
    engine::Random::InitState(seed);
    int r = engine::Random::Range(0, 500);
    engine::Random::InitState(seed);
    return r;
}

TEST(CrossPromotion, ShowsOneAndAHalfGameSecondsAfterWakingOnlyWithInternet) {
    struct Case {
        const char* why;
        NetworkReachability reach;
        float timeScale;
        // Game time is frames * 0.1 * timeScale: 14 frames at full speed give 1.4 s and 16 give
        // 1.6 s, on either side of the 1.5 s delay. At half speed 20 frames give 1.0 s and 32 give
        // 1.6 s. No case lands on exactly 1.5, where rounding would decide.
        int frames; // of 0.1 s real time
        bool shown;
    };
    const Case cases[] = {
        {"no internet: never", NetworkReachability::NotReachable, 1, 100, false},
        {"carrier data, before the delay", NetworkReachability::ReachableViaCarrierDataNetwork, 1, 14, false},
        {"carrier data, after it", NetworkReachability::ReachableViaCarrierDataNetwork, 1, 16, true},
        {"local network", NetworkReachability::ReachableViaLocalAreaNetwork, 1, 16, true},
        {"paused: game time holds the call", NetworkReachability::ReachableViaLocalAreaNetwork, 0, 100,
         false},
        {"half speed, 1 game second", NetworkReachability::ReachableViaLocalAreaNetwork, 0.5f, 20, false},
        {"half speed, 1.6 game seconds", NetworkReachability::ReachableViaLocalAreaNetwork, 0.5f, 32, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        PromoWorld w(c.reach);
        // Set after the world is built and before the first frame, so the whole wait runs at this
        // speed.
        engine::Time::SetTimeScale(c.timeScale);
        w.engine.StepFrames(c.frames, 0.1);
        if (c.shown) {
            // No seed is set here, so either tile is right; which one belongs to which draw is
            // checked in the next test.
            EXPECT_TRUE(w.Shown() == "panel, tile0" || w.Shown() == "panel, tile1") << w.Shown();
        } else {
            EXPECT_EQ(w.Shown(), "");
        }
        EXPECT_EQ(w.capture.Errors(), 0);
    }
}

TEST(CrossPromotion, AnOddDrawShowsTheSecondTileAndAnEvenOneTheFirst) {
    bool seen[2] = {false, false};
    for (std::uint64_t seed = 1; seed <= 16; ++seed) {
        PromoWorld w(NetworkReachability::ReachableViaLocalAreaNetwork);
        int r = DrawAfter(seed);
        // Called directly, without stepping frames, so the start delay plays no part and the
        // seeded draw is still the next one.
        AdsWorld::Press(*w.ads, "Activate");
        EXPECT_EQ(w.Shown(), r % 2 == 1 ? "panel, tile1" : "panel, tile0") << "draw " << r;
        // The lower bound of the draw is 0, so the remainder is 0 or 1 and can serve as an index.
        seen[r % 2] = true;
    }
    // Without this, sixteen draws of one parity would pass while one of the two tiles went
    // unchecked.
    EXPECT_TRUE(seen[0] && seen[1]) << "both parities drawn";
}

TEST(CrossPromotion, MissingDesignerDataEndsActivateAtThatStep) {
    std::uint64_t oddSeed = 1;
    std::uint64_t evenSeed = 1;
    {
        // The search runs with an engine of its own, and the block ends that engine before the
        // first PromoWorld creates another.
        engine::Engine draws;
        // Starts at seed 1 and stops at the first seed whose draw is odd; the loop below does the
        // same for an even draw.
        while (DrawAfter(oddSeed) % 2 == 0)
            ++oddSeed;
        while (DrawAfter(evenSeed) % 2 == 1)
            ++evenSeed;
    }
    struct Case {
        const char* why;
        int tiles;
        bool panel;
        std::uint64_t seed;
        const char* shown;
        int errors;
    };
    // Activate shows the panel before it picks a tile. With one tile an odd draw asks for the
    // second entry, which is not there, so the panel stays up and one error is logged. Without a
    // panel it ends before any tile is touched.
    const Case cases[] = {
        {"one tile, odd draw: the panel stays shown", 1, true, oddSeed, "panel", 1},
        {"one tile, even draw", 1, true, evenSeed, "panel, tile0", 0},
        {"no panel: no tile either", 2, false, evenSeed, "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        PromoWorld w(NetworkReachability::ReachableViaLocalAreaNetwork, c.tiles, c.panel);
        // Called for its side effect only: it leaves the generator seeded so that Activate gets
        // the chosen parity.
        DrawAfter(c.seed);
        // Contain ends the call at the failing step and turns the failure into a log line that the
        // capture counts, so the test can go on to check what was already shown.
        engine::Engine::Contain(w.ads, "Activate", [&] { w.ads->Activate(); });
        EXPECT_EQ(w.Shown(), c.shown);
        EXPECT_EQ(w.capture.Errors(), c.errors);
    }
}

TEST(CrossPromotion, TileButtonsOpenTheirTitlesStorePages) {
    // Being offline keeps the panel from appearing by itself and shows that the tile buttons do
    // not depend on reachability.
    PromoWorld w(NetworkReachability::NotReachable);
    Strings opened;
    engine::ApplicationHooks hooks;
    // The hook records each address handed to Application, in the order of the presses.
    hooks.openUrl = [&](const std::string& url) { opened.push_back(url); };
    Application::SetHooks(hooks);
    AdsWorld::Press(*w.ads, "ArmyFPSGame");
    AdsWorld::Press(*w.ads, "MilitaryGame");
    EXPECT_EQ(opened, (Strings{std::string(Ads::kArmyFPSGameUrl), std::string(Ads::kMilitaryGameUrl)}));
    // If both constants held the same address, the comparison above could not tell the two buttons
    // apart.
    EXPECT_NE(Ads::kArmyFPSGameUrl, Ads::kMilitaryGameUrl);
}

} // namespace
