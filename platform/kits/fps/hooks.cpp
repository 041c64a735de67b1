/*
 * Keeps the observer list free of nulls and duplicates, so one removal undoes repeated adds;
 * removing an unknown observer changes nothing.
 */
#include "platform/kits/fps/hooks.h"

#include <algorithm>

namespace kits::fps {

void FpsHooks::AddNpcObserver(NpcObserver* observer) {
    if (observer && std::find(observers_.begin(), observers_.end(), observer) == observers_.end())
        observers_.push_back(observer);
}

void FpsHooks::RemoveNpcObserver(NpcObserver* observer) {
    observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

} // namespace kits::fps
