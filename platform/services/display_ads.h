#pragma once
// The display ad service: full-screen interstitials, banners under an instance name and native ads in
// named slots, each with its own event stream. LocalDisplayAds is the offline stand-in: without demo fill
// nothing ever loads (every load ends in OnAdFailedToLoad "No network"); with it loads succeed after a delay
// and a shown interstitial becomes an overlay record the frontend draws and closes.
//
// Every event is delivered from Tick, in the order it happened, never from inside the call that caused it:
// a listener that reloads on failure makes one attempt per tick, not a loop.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/ad_types.h"

namespace services {

/// The ids the display service is set up with.
struct DisplayAdIds {
    std::string appId;
    std::string interstitialId;
    std::string bannerId;
};

/// A native ad for a named slot.
struct NativeAdRequest {
    std::string slot;
    std::string unitId;
    PixelSize size;
    AdPosition position = AdPosition::Top;
};

/// What the game asks of a display ad service.
class DisplayAdService {
public:
    virtual ~DisplayAdService();

    virtual void Initialise(const DisplayAdIds& ids) = 0;
    virtual bool IsInitialised() const = 0;

    /// Does nothing while one is loading or ready.
    virtual void LoadInterstitial() = 0;
    virtual bool IsInterstitialReady() const = 0;
    /// Shows the ready interstitial; when none is ready, nothing but a log line.
    virtual void ShowInterstitial() = 0;

    /// Creates or moves the instance, makes it visible and loads it when it is not loaded or loading.
    virtual void ShowBanner(std::string_view instance, BannerSize size, AdPosition position) = 0;
    virtual void HideBanner(std::string_view instance) = 0;
    virtual void DestroyBanner(std::string_view instance) = 0;

    /// Creates or updates the slot and loads it when it is not loaded or loading; it stays hidden until
    /// shown.
    virtual void LoadNative(const NativeAdRequest& request) = 0;
    /// Makes the slot visible: drawn once it is loaded.
    virtual void ShowNative(std::string_view slot) = 0;
    virtual void HideNative(std::string_view slot) = 0;
    virtual void DestroyNative(std::string_view slot) = 0;

    /// Completes due loads and delivers pending events; `now` is in seconds of any forward-running clock.
    virtual void Tick(double now) = 0;

    /// The interstitial being shown, or null.
    virtual const AdOverlay* CurrentOverlay() const = 0;
    /// The player closed the overlay: raises OnAdClosed on the interstitial stream.
    virtual void CloseOverlay() = 0;
    /// Banners and native slots in creation order.
    virtual const std::vector<PlacedAd>& PlacedAds() const = 0;

    AdEventStream& InterstitialEvents() { return interstitialEvents_; }
    AdEventStream& BannerEvents() { return bannerEvents_; }
    AdEventStream& NativeEvents() { return nativeEvents_; }

protected:
    AdEventStream interstitialEvents_;
    AdEventStream bannerEvents_;
    AdEventStream nativeEvents_;
};

/// The local display ad client.
class LocalDisplayAds final : public DisplayAdService {
public:
    explicit LocalDisplayAds(AdFillSettings settings = {}) : settings_(settings) {}

    /// Applies to later requests; loads already under way finish as they were requested.
    void SetFill(const AdFillSettings& settings) { settings_ = settings; }
    void SetDemoFill(bool on) { settings_.demoFill = on; }
    const AdFillSettings& Fill() const { return settings_; }
    const DisplayAdIds& Ids() const { return ids_; }
    /// Banner instance or native slot by name, or null.
    const PlacedAd* Find(AdKind kind, std::string_view name) const;

    void Initialise(const DisplayAdIds& ids) override;
    bool IsInitialised() const override { return initialised_; }
    void LoadInterstitial() override;
    bool IsInterstitialReady() const override { return interstitial_ == AdLoadState::Loaded; }
    void ShowInterstitial() override;
    void ShowBanner(std::string_view instance, BannerSize size, AdPosition position) override;
    void HideBanner(std::string_view instance) override;
    void DestroyBanner(std::string_view instance) override;
    void LoadNative(const NativeAdRequest& request) override;
    void ShowNative(std::string_view slot) override;
    void HideNative(std::string_view slot) override;
    void DestroyNative(std::string_view slot) override;
    void Tick(double now) override;
    const AdOverlay* CurrentOverlay() const override { return overlay_ ? &*overlay_ : nullptr; }
    void CloseOverlay() override;
    const std::vector<PlacedAd>& PlacedAds() const override { return placed_; }

private:
    struct PendingLoad {
        AdKind kind;
        std::string name; // empty for the interstitial
        double due;
    };
    struct QueuedEvent {
        AdKind stream;
        AdEvent event;
    };

    PlacedAd* FindMutable(AdKind kind, std::string_view name);
    /// Starts a load, or queues its failure; false when it failed.
    bool RequestLoad(AdKind kind, const std::string& name, const std::string& placement);
    void SetVisible(AdKind kind, std::string_view name, bool visible);
    void Remove(AdKind kind, std::string_view name);
    void Queue(AdKind stream, std::string_view name, std::string_view message, const std::string& placement);
    void CompleteDueLoads();

    AdFillSettings settings_;
    DisplayAdIds ids_;
    bool initialised_ = false;
    detail::AdClock clock_;
    AdLoadState interstitial_ = AdLoadState::Idle;
    std::optional<AdOverlay> overlay_;
    std::vector<PlacedAd> placed_;
    std::vector<PendingLoad> pending_;
    std::vector<QueuedEvent> queue_;
    std::vector<QueuedEvent> delivering_; // kept to reuse its storage
    bool ticking_ = false;
};

} // namespace services
