/*
 * Simulates loading and showing ads without a network. Calls from the game change the state at
 * once but only queue their events; a granted load goes into pending_ with a due time. Tick moves
 * the clock, turns due loads into Loaded state plus a queued event, then raises everything queued
 * on the stream of its ad kind. The interstitial has a single state and one overlay, while banners
 * and native slots are entries in placed_, found by kind and name together. Initialise has to come
 * before a load request, or that request ends in a failure event.
 */
#include "platform/services/display_ads.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/engine/log/log.h"

namespace services {

namespace {

std::string_view KindName(AdKind kind) {
    switch (kind) {
    case AdKind::Interstitial:
        return "interstitial";
    case AdKind::Video:
        return "video";
    case AdKind::Banner:
        return "banner";
    case AdKind::Native:
        return "native ad";
    }
    return "ad";
}

} // namespace

// A banner and a native slot may share a name, so both parts must match. The pointer refers into
// placed_ and is good only until an entry is added or removed.
const PlacedAd* LocalDisplayAds::Find(AdKind kind, std::string_view name) const {
    auto it = std::find_if(placed_.begin(), placed_.end(),
                           [&](const PlacedAd& ad) { return ad.kind == kind && ad.name == name; });
    return it == placed_.end() ? nullptr : &*it;
}

// The cast is legal because this method is non-const, so the elements of placed_ are not const
// objects here.
PlacedAd* LocalDisplayAds::FindMutable(AdKind kind, std::string_view name) {
    return const_cast<PlacedAd*>(Find(kind, name));
}

void LocalDisplayAds::Initialise(const DisplayAdIds& ids) {
    ids_ = ids;
    initialised_ = true;
}

void LocalDisplayAds::Queue(AdKind stream, std::string_view name, std::string_view message,
                            const std::string& placement) {
    queue_.push_back({stream, AdEvent{std::string(name), std::string(message), placement}});
}

// Missing initialisation is reported ahead of missing demo fill. The caller sets Loading only on
// true, so after a failure the ad stays Idle and a later call can try again.
bool LocalDisplayAds::RequestLoad(AdKind kind, const std::string& name, const std::string& placement) {
    std::string_view failure = !initialised_ ? kNotInitialised : !settings_.demoFill ? kNoNetwork : "";
    if (!failure.empty()) {
        Queue(kind, kOnAdFailedToLoad, failure, placement);
        return false;
    }
    // The due time is fixed here: requested at 10 with a delay of 2, the load is due at 12 even if
    // the settings change meanwhile.
    pending_.push_back({kind, name, clock_.Now() + settings_.fillDelaySeconds});
    return true;
}

void LocalDisplayAds::LoadInterstitial() {
    if (interstitial_ != AdLoadState::Idle) return;
    if (RequestLoad(AdKind::Interstitial, {}, ids_.interstitialId)) interstitial_ = AdLoadState::Loading;
}

void LocalDisplayAds::ShowInterstitial() {
    // Checked before readiness, so an interstitial loaded while another is on screen stays Loaded
    // for a later call.
    if (overlay_) {
        engine::Log::Info("display ads: an interstitial is already showing; nothing shown");
        return;
    }
    if (interstitial_ != AdLoadState::Loaded) {
        engine::Log::Info("display ads: no interstitial ready; nothing shown");
        return;
    }
    // Showing uses up the loaded ad. Back at Idle, the next one can be requested while this
    // overlay is still open.
    interstitial_ = AdLoadState::Idle;
    overlay_ = AdOverlay{AdKind::Interstitial, ids_.interstitialId, ids_.interstitialId, 0, 0};
    Queue(AdKind::Interstitial, kOnAdOpening, "", ids_.interstitialId);
}

void LocalDisplayAds::CloseOverlay() {
    // Closing twice raises a single closed event.
    if (!overlay_) return;
    overlay_.reset();
    Queue(AdKind::Interstitial, kOnAdClosed, "", ids_.interstitialId);
}

void LocalDisplayAds::ShowBanner(std::string_view instance, BannerSize size, AdPosition position) {
    PlacedAd* ad = FindMutable(AdKind::Banner, instance);
    if (!ad) {
        placed_.push_back(PlacedAd{AdKind::Banner, std::string(instance), ids_.bannerId, {}, {}, {}, false});
        // Taken after push_back, which may move the elements. Nothing below adds to placed_, so
        // the pointer holds to the end of the method.
        ad = &placed_.back();
    }
    ad->size = BannerPixels(size);
    ad->position = position;
    ad->visible = true;
    // A banner already loading or loaded is just moved, resized and shown, with no second request.
    if (ad->state == AdLoadState::Idle && RequestLoad(AdKind::Banner, ad->name, ad->name))
        ad->state = AdLoadState::Loading;
}

void LocalDisplayAds::LoadNative(const NativeAdRequest& request) {
    PlacedAd* ad = FindMutable(AdKind::Native, request.slot);
    if (!ad) {
        placed_.push_back(PlacedAd{AdKind::Native, request.slot, {}, {}, {}, {}, false});
        ad = &placed_.back();
    }
    // An existing slot takes the new values but keeps its visibility, so updating a shown slot
    // does not hide it.
    ad->unitId = request.unitId;
    ad->size = request.size;
    ad->position = request.position;
    if (ad->state == AdLoadState::Idle && RequestLoad(AdKind::Native, ad->name, ad->name))
        ad->state = AdLoadState::Loading;
}

void LocalDisplayAds::SetVisible(AdKind kind, std::string_view name, bool visible) {
    if (PlacedAd* ad = FindMutable(kind, name))
        ad->visible = visible;
    else
        engine::Log::Info(fmt::format("display ads: no {} named \"{}\"", KindName(kind), name));
}

void LocalDisplayAds::Remove(AdKind kind, std::string_view name) {
    // Events already queued for the ad are not withdrawn and still reach listeners on the next
    // tick.
    std::erase_if(placed_, [&](const PlacedAd& ad) { return ad.kind == kind && ad.name == name; });
    // A slot made again under the same name must not inherit the old load's due time.
    std::erase_if(pending_, [&](const PendingLoad& p) { return p.kind == kind && p.name == name; });
}

void LocalDisplayAds::HideBanner(std::string_view instance) {
    SetVisible(AdKind::Banner, instance, false);
}
void LocalDisplayAds::DestroyBanner(std::string_view instance) {
    Remove(AdKind::Banner, instance);
}
void LocalDisplayAds::ShowNative(std::string_view slot) {
    SetVisible(AdKind::Native, slot, true);
}
void LocalDisplayAds::HideNative(std::string_view slot) {
    SetVisible(AdKind::Native, slot, false);
}
void LocalDisplayAds::DestroyNative(std::string_view slot) {
    Remove(AdKind::Native, slot);
}

void LocalDisplayAds::CompleteDueLoads() {
    // In request order, so loads due in the same tick report in the order they were asked for.
    for (const PendingLoad& p : pending_) {
        // The slack lets a load count as due when rounding leaves the clock a hair short of its
        // due time.
        if (p.due > clock_.Now() + detail::kTimeSlack) continue;
        if (p.kind == AdKind::Interstitial) {
            interstitial_ = AdLoadState::Loaded;
            Queue(AdKind::Interstitial, kOnAdLoaded, "", ids_.interstitialId);
        } else if (PlacedAd* ad = FindMutable(p.kind, p.name)) {
            ad->state = AdLoadState::Loaded;
            Queue(p.kind, kOnAdLoaded, "", ad->name);
        }
    }
    // This test must stay the exact opposite of the skip above: a mismatch would complete a load
    // twice or drop it without an event.
    std::erase_if(pending_, [&](const PendingLoad& p) { return p.due <= clock_.Now() + detail::kTimeSlack; });
}

void LocalDisplayAds::Tick(double now) {
    if (ticking_) return; // a listener ticking again would deliver out of order
    ticking_ = true;
    double step = clock_.Advance(now);
    // Done ahead of delivery, so a listener looking at the overlay sees its time including this
    // step.
    if (overlay_) overlay_->elapsed += step;
    CompleteDueLoads();
    // Events raised by listeners now go to the next tick.
    std::swap(queue_, delivering_);
    // Events queued by calls since the last tick come first, followed by the loads completed in
    // this one.
    for (const QueuedEvent& q : delivering_) {
        AdEventStream& stream = q.stream == AdKind::Interstitial ? interstitialEvents_
                                : q.stream == AdKind::Banner     ? bannerEvents_
                                                                 : nativeEvents_;
        stream.Raise(q.event);
    }
    delivering_.clear();
    ticking_ = false;
}

} // namespace services
