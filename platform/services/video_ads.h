#pragma once
// The video ad service: full-screen videos, shown plainly or for a placement with a result callback.
// LocalVideoAds is the offline stand-in: without demo fill nothing is ever ready; with it one video is
// ready a fill delay after initialising and again a fill delay after each one closes. Every placement
// shares that one video. A shown video is an overlay record: closing it at or after the video's length
// finishes it (Finished), earlier skips it (Skipped). Results are delivered from Tick.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/services/ad_types.h"

namespace services {

enum class ShowResult { Finished, Skipped, Failed };

/// "Finished", "Skipped" or "Failed".
std::string_view ShowResultName(ShowResult result);

using ShowResultCallback = std::function<void(ShowResult)>;

/// The placement a plain Show uses.
inline constexpr std::string_view kDefaultVideoPlacement = "video";

/// What the game asks of a video ad service.
class VideoAdService {
public:
    virtual ~VideoAdService();

    virtual bool IsInitialised() const = 0;
    /// A second call is ignored.
    virtual void Initialise(std::string_view gameId, bool testMode) = 0;
    virtual bool IsReady() const = 0;
    virtual bool IsReady(std::string_view placementId) const = 0;
    /// Shows a ready video for the default placement; when none is ready, nothing but a log line.
    virtual void Show() = 0;
    /// As Show, with a result; when none is ready the result is Failed.
    virtual void Show(std::string_view placementId, ShowResultCallback onResult) = 0;

    /// Completes a due fill and delivers pending results; `now` is in seconds of any forward-running clock.
    virtual void Tick(double now) = 0;
    /// The video being shown, or null.
    virtual const AdOverlay* CurrentOverlay() const = 0;
    /// The player closed the video: Finished at or after its length, else Skipped.
    virtual void CloseOverlay() = 0;
};

/// The local video ad client.
class LocalVideoAds final : public VideoAdService {
public:
    explicit LocalVideoAds(AdFillSettings settings = {}) : settings_(settings) {}

    /// Turning demo fill on after initialising starts a fill.
    void SetFill(const AdFillSettings& settings);
    void SetDemoFill(bool on);
    const AdFillSettings& Fill() const { return settings_; }
    const std::string& GameId() const { return gameId_; }
    bool TestMode() const { return testMode_; }

    bool IsInitialised() const override { return initialised_; }
    void Initialise(std::string_view gameId, bool testMode) override;
    bool IsReady() const override { return state_ == AdLoadState::Loaded; }
    bool IsReady(std::string_view placementId) const override;
    void Show() override;
    void Show(std::string_view placementId, ShowResultCallback onResult) override;
    void Tick(double now) override;
    const AdOverlay* CurrentOverlay() const override { return overlay_ ? &*overlay_ : nullptr; }
    void CloseOverlay() override;

private:
    void StartFill();
    void ShowFor(std::string_view placementId, ShowResultCallback onResult);

    AdFillSettings settings_;
    std::string gameId_;
    bool initialised_ = false;
    bool testMode_ = false;
    detail::AdClock clock_;
    AdLoadState state_ = AdLoadState::Idle;
    double due_ = 0;
    std::optional<AdOverlay> overlay_;
    ShowResultCallback overlayResult_;
    std::vector<std::pair<ShowResultCallback, ShowResult>> queue_;
    std::vector<std::pair<ShowResultCallback, ShowResult>> delivering_;
    bool ticking_ = false;
};

} // namespace services
