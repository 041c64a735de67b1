#include "platform/engine/core/object_pool.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "platform/engine/core/engine.h"

namespace engine {

namespace {
// Every copy a pool made in this engine, so that Release knows them from ordinary objects.
struct PooledCopies {
    std::vector<ObjectId> ids;
};

struct SharedPools {
    std::vector<std::pair<ObjectId, std::unique_ptr<ObjectPool>>> byTemplate;
};

void Remember(const GameObject& copy) {
    auto& ids = CurrentState<PooledCopies>().ids;
    std::erase_if(ids, [](ObjectId id) { return !Ref<GameObject>::FromId(id); });
    ids.push_back(copy.Id());
}
} // namespace

int ObjectPool::Count() const {
    return static_cast<int>(std::count_if(items_.begin(), items_.end(), [](const Ref<GameObject>& r) {
        return r && !r->IsDestroyed();
    }));
}

void ObjectPool::Fill(const GameObject& original, std::size_t wanted, Vector3 position, Quaternion rotation) {
    if (original.Id() != original_) {
        for (Ref<GameObject>& item : items_)
            if (item && !item->IsDestroyed() && !item->ActiveSelf()) Destroy(*item);
        items_.clear();
        spawned_.clear();
        original_ = original.Id();
    }
    if (items_.capacity() < wanted) {
        items_.reserve(wanted);
        spawned_.reserve(wanted);
    }
    if (!items_.empty()) return;
    while (items_.size() < wanted) {
        GameObject& copy = Instantiate(original, position, rotation);
        copy.SetActive(false);
        Remember(copy);
        items_.push_back(&copy);
        spawned_.push_back(0);
    }
}

void ObjectPool::Prefill(const GameObject& original, int capacity) {
    Fill(original, static_cast<std::size_t>(std::max(1, capacity)), original.transform.Position(),
         original.transform.Rotation());
}

GameObject& ObjectPool::Spawn(const GameObject& original, int capacity, Vector3 position, Quaternion rotation) {
    const std::size_t wanted = static_cast<std::size_t>(std::max(1, capacity));
    // The whole pool at its first use at the latest, so that the fight after it makes nothing new.
    Fill(original, wanted, position, rotation);
    // A resting copy if there is one (one destroyed with its scene is made again in its place), else a new
    // one while there is room, else the copy in use longest.
    std::size_t pick = items_.size();
    bool resting = false;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const Ref<GameObject>& item = items_[i];
        if (!item || item->IsDestroyed() || !item->ActiveSelf()) {
            pick = i;
            resting = true;
            break;
        }
    }
    if (!resting && items_.size() >= wanted)
        pick = static_cast<std::size_t>(std::min_element(spawned_.begin(), spawned_.end()) - spawned_.begin());
    if (pick == items_.size()) {
        items_.emplace_back();
        spawned_.push_back(0);
    }
    spawned_[pick] = ++spawns_;
    Ref<GameObject>& slot = items_[pick];
    if (!slot || slot->IsDestroyed()) {
        GameObject& copy = Instantiate(original, position, rotation);
        slot = &copy;
        Remember(copy);
        return copy;
    }
    GameObject& copy = *slot;
    // Taken back in flight: put to rest first, so it wakes as if new.
    if (copy.ActiveSelf()) copy.SetActive(false);
    copy.transform.SetPositionAndRotation(position, rotation);
    copy.SetActive(true);
    return copy;
}

ObjectPool& SharedPool(const GameObject& original) {
    auto& pools = CurrentState<SharedPools>().byTemplate;
    for (auto& [id, pool] : pools)
        if (id == original.Id()) return *pool;
    pools.emplace_back(original.Id(), std::make_unique<ObjectPool>());
    return *pools.back().second;
}

bool IsPooled(const GameObject& object) {
    const auto& ids = CurrentState<PooledCopies>().ids;
    return std::find(ids.begin(), ids.end(), object.Id()) != ids.end();
}

void Release(GameObject& object) {
    if (object.IsDestroyed()) return;
    if (IsPooled(object))
        object.SetActive(false);
    else
        Destroy(object);
}

} // namespace engine
