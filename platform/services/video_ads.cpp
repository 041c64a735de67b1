/*
 * Plays one shared video at a time by moving between three states: a fill goes from Idle to
 * Loading, Tick makes it Loaded once it is due, and showing it returns the state to Idle while the
 * overlay is open. Closing the overlay starts the next fill if demo fill is on. Showing and
 * closing do not call the game back directly; they queue the result, and Tick hands it over.
 */
#include "platform/services/video_ads.h"

#include <fmt/format.h>

#include "platform/engine/core/engine.h"
#include "platform/engine/log/log.h"

namespace services {

std::string_view ShowResultName(ShowResult result) {
    switch (result) {
    case ShowResult::Finished:
        return "Finished";
    case ShowResult::Skipped:
        return "Skipped";
    case ShowResult::Failed:
        return "Failed";
    }
    return "Failed";
}

void LocalVideoAds::SetFill(const AdFillSettings& settings) {
    settings_ = settings;
    // A fill under way keeps the due time it was given, and while a video shows nothing starts
    // here, because CloseOverlay starts the next fill with the new settings.
    if (initialised_ && state_ == AdLoadState::Idle && !overlay_) StartFill();
}

void LocalVideoAds::SetDemoFill(bool on) {
    AdFillSettings s = settings_;
    s.demoFill = on;
    SetFill(s);
}

void LocalVideoAds::Initialise(std::string_view gameId, bool testMode) {
    if (initialised_) {
        engine::Log::Info("video ads: already initialised; ignored");
        return;
    }
    gameId_ = std::string(gameId);
    testMode_ = testMode;
    initialised_ = true;
    StartFill();
}

void LocalVideoAds::StartFill() {
    if (!settings_.demoFill) return; // offline: nothing is ever ready
    state_ = AdLoadState::Loading;
    due_ = clock_.Now() + settings_.fillDelaySeconds;
}

bool LocalVideoAds::IsReady(std::string_view placementId) const {
    (void)placementId; // every placement shares the one local video
    return IsReady();
}

void LocalVideoAds::Show() {
    ShowFor(kDefaultVideoPlacement, {});
}

void LocalVideoAds::Show(std::string_view placementId, ShowResultCallback onResult) {
    ShowFor(placementId.empty() ? kDefaultVideoPlacement : placementId, std::move(onResult));
}

void LocalVideoAds::ShowFor(std::string_view placementId, ShowResultCallback onResult) {
    std::string_view why = overlay_ ? "a video is already showing" : !IsReady() ? "no video ready" : "";
    if (!why.empty()) {
        engine::Log::Info(fmt::format("video ads: {} for \"{}\"; nothing shown", why, placementId));
        if (onResult) queue_.emplace_back(std::move(onResult), ShowResult::Failed);
        return;
    }
    state_ = AdLoadState::Idle;
    overlay_ = AdOverlay{AdKind::Video, std::string(placementId), gameId_, 0, settings_.videoSeconds};
    overlayResult_ = std::move(onResult);
}

void LocalVideoAds::CloseOverlay() {
    if (!overlay_) return;
    ShowResult result = overlay_->elapsed + detail::kTimeSlack >= overlay_->length ? ShowResult::Finished
                                                                                   : ShowResult::Skipped;
    if (overlayResult_) queue_.emplace_back(std::move(overlayResult_), result);
    // A moved-from std::function has an unspecified value, so it is cleared explicitly.
    overlayResult_ = nullptr;
    overlay_.reset();
    StartFill();
}

void LocalVideoAds::Tick(double now) {
    // A callback may call Tick again; without this guard the nested call would swap the vector
    // being walked.
    if (ticking_) return;
    ticking_ = true;
    double step = clock_.Advance(now);
    if (overlay_) overlay_->elapsed += step;
    if (state_ == AdLoadState::Loading && due_ <= clock_.Now() + detail::kTimeSlack)
        state_ = AdLoadState::Loaded;
    // Callbacks may show or close a video and so add to queue_; walking a separate vector keeps
    // the loop valid, and those results wait for the next Tick.
    std::swap(queue_, delivering_);
    for (auto& delivery : delivering_)
        engine::Engine::Contain(nullptr, "video ad result callback",
                                [&] { delivery.first(delivery.second); });
    delivering_.clear();
    ticking_ = false;
}

} // namespace services
