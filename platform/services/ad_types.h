#pragma once
// What both ad clients share: placements, the events they raise, the full-screen overlay a frontend draws,
// and listener subscriptions that end when their handle goes.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace services {

/// Standard sizes of the display service; see BannerPixels.
enum class BannerSize { Banner, SmartBanner, MediumRectangle, LargeBanner, Leaderboard };
/// Screen anchors: Top and Bottom are centred across, MiddleLeft and MiddleRight centred down.
enum class AdPosition {
    Top,
    Bottom,
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight,
    MiddleLeft,
    MiddleRight,
    Center
};
enum class AdKind { Interstitial, Video, Banner, Native };
enum class AdLoadState { Idle, Loading, Loaded };

/// In the ad services' density-independent pixels.
struct PixelSize {
    int width = 0;
    int height = 0;
    friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

/// A banner size's pixels; a smart banner's width 0 means the full screen width.
PixelSize BannerPixels(BannerSize size);

// Event names, as the ad services name them.
inline constexpr std::string_view kOnAdLoaded = "OnAdLoaded";
inline constexpr std::string_view kOnAdFailedToLoad = "OnAdFailedToLoad";
inline constexpr std::string_view kOnAdOpening = "OnAdOpening";
inline constexpr std::string_view kOnAdClosed = "OnAdClosed";

// Failure messages of the local clients.
inline constexpr std::string_view kNoNetwork = "No network";
inline constexpr std::string_view kNotInitialised = "Not initialised";

/// One event of an ad stream; placement is the banner instance, the native slot or the interstitial unit id.
struct AdEvent {
    std::string name;
    std::string message;
    std::string placement;
    friend bool operator==(const AdEvent&, const AdEvent&) = default;
};

/// A banner or native ad as a frontend draws it: only when loaded and visible.
struct PlacedAd {
    AdKind kind = AdKind::Banner;
    std::string name; ///< banner instance or native slot
    std::string unitId;
    PixelSize size;
    AdPosition position = AdPosition::Top;
    AdLoadState state = AdLoadState::Idle;
    bool visible = false;
};

/// The full-screen ad being shown; the frontend draws it and calls CloseOverlay when the player closes it.
struct AdOverlay {
    AdKind kind = AdKind::Interstitial;
    std::string placement;
    std::string unitId;
    double elapsed = 0; ///< seconds shown, in the clock the client is ticked with
    double length = 0;  ///< a video's length; 0 for an interstitial
};

/// How the local ad clients fill requests. Without demo fill nothing ever loads, as without network.
struct AdFillSettings {
    bool demoFill = false;
    double fillDelaySeconds = 2;
    /// Closing a video overlay before this many seconds skips it; at or after, it is finished.
    double videoSeconds = 5;
};

namespace detail {
struct AdListener {
    std::function<void(const AdEvent&)> fn;
    bool active = true;
};
struct AdListenerList {
    std::vector<std::shared_ptr<AdListener>> entries;
};
} // namespace detail

/// Keeps a listener subscribed while it lives; safe to outlive the stream.
class Subscription {
public:
    Subscription() = default;
    Subscription(std::weak_ptr<detail::AdListenerList> list, std::weak_ptr<detail::AdListener> entry)
        : list_(std::move(list)), entry_(std::move(entry)) {}
    ~Subscription() { Reset(); }
    Subscription(Subscription&& other) noexcept = default;
    Subscription& operator=(Subscription&& other) noexcept;
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;

    /// Unsubscribes now; a delivery in progress no longer reaches the listener.
    void Reset();
    bool Active() const { return !entry_.expired(); }

private:
    std::weak_ptr<detail::AdListenerList> list_;
    std::weak_ptr<detail::AdListener> entry_;
};

/// One stream of ad events (interstitial, banner or native).
class AdEventStream {
public:
    using Listener = std::function<void(const AdEvent&)>;

    AdEventStream() = default;
    AdEventStream(const AdEventStream&) = delete;
    AdEventStream& operator=(const AdEventStream&) = delete;

    [[nodiscard]] Subscription Subscribe(Listener listener);
    /// Calls the listeners subscribed now, in subscription order; a throwing listener is one error line.
    void Raise(const AdEvent& event);
    std::size_t ListenerCount() const { return list_->entries.size(); }

private:
    std::shared_ptr<detail::AdListenerList> list_ = std::make_shared<detail::AdListenerList>();
};

namespace detail {
/// Sums of frame steps miss exact due times by rounding; this much early still counts as due.
inline constexpr double kTimeSlack = 1e-6;

/// Follows the clock it is ticked with, but never runs back: after a new engine (time back at 0) it goes on
/// from where it was.
class AdClock {
public:
    /// Seconds since the last call; the first call counts from 0.
    double Advance(double now);
    double Now() const { return elapsed_; }

private:
    double elapsed_ = 0;
    double offset_ = 0;
};
} // namespace detail

} // namespace services
