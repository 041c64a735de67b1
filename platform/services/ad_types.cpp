/*
 * Holds the logic both ad clients share: banner sizes, event delivery and a clock that does not
 * run back. A stream owns its listener entries and a Subscription refers to them weakly, so either
 * may go first.
 */
#include "platform/services/ad_types.h"

#include <algorithm>

#include "platform/engine/core/engine.h"

namespace services {

PixelSize BannerPixels(BannerSize size) {
    switch (size) {
    case BannerSize::Banner:
        return {320, 50};
    case BannerSize::SmartBanner:
        return {0, 50};
    case BannerSize::MediumRectangle:
        return {300, 250};
    case BannerSize::LargeBanner:
        return {320, 100};
    case BannerSize::Leaderboard:
        return {728, 90};
    }
    return {320, 50};
}

Subscription& Subscription::operator=(Subscription&& other) noexcept {
    if (this != &other) {
        Reset();
        list_ = std::move(other.list_);
        entry_ = std::move(other.entry_);
    }
    return *this;
}

void Subscription::Reset() {
    auto entry = entry_.lock();
    // Erasing alone would not stop a delivery in progress, since Raise walks a copy of the list;
    // the flag does.
    if (entry) entry->active = false;
    if (auto list = list_.lock()) std::erase(list->entries, entry);
    list_.reset();
    entry_.reset();
}

Subscription AdEventStream::Subscribe(Listener listener) {
    auto entry = std::make_shared<detail::AdListener>();
    entry->fn = std::move(listener);
    list_->entries.push_back(entry);
    return Subscription(list_, entry);
}

void AdEventStream::Raise(const AdEvent& event) {
    // A copy: listeners may subscribe or unsubscribe while they are called.
    auto entries = list_->entries;
    for (const auto& entry : entries) {
        if (!entry->active || !entry->fn) continue;
        engine::Engine::Contain(nullptr, "ad event listener (" + event.name + ")", [&] { entry->fn(event); });
    }
}

namespace detail {

double AdClock::Advance(double now) {
    // If 100 s have elapsed and now drops to 0, the step is -100, so offset_ becomes 100 and 0 is
    // returned; a next now of 0.5 then gives 0.5.
    double step = now + offset_ - elapsed_;
    if (step < 0) {
        offset_ = elapsed_ - now;
        step = 0;
    }
    elapsed_ += step;
    return step;
}

} // namespace detail

} // namespace services
