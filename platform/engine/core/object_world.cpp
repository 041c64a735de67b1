/*
 * Runs components through waking, enabling, starting, disabling and destruction, and keeps the
 * object trees that drive those steps. Activation writes activeInHierarchy_ for a whole subtree
 * before any callback runs, and enabling queues a component for its Start. Cloning builds a copy
 * that is not live, points its references at the new objects and only then makes it live.
 * Destruction has two steps: marking empties the handles at once, and FlushDestroyed later runs
 * the last callbacks and releases the memory. Callbacks may re-enter the engine, so flags are set
 * before each call and checked again after it.
 */
#include "platform/engine/core/engine.h"
// The object world: lifecycle (wake, enable, start, activation), objects and templates, cloning with
// reference remapping, destruction and teardown, look-ups in hierarchy order.
// Sections: lifecycle, objects, cloning, destruction, persistence and look-ups.

#include <algorithm>
#include <fmt/format.h>
#include <span>

#include "platform/engine/log/log.h"

namespace engine {

// --- Lifecycle -------------------------------------------------------------------------------------

void Engine::Attached(Component& c) {
    if (c.phaseMask_) orderDirty_ = true;
    GameObject& g = c.gameObject;
    if (!g.live_ || !g.activeInHierarchy_) return;
    Wake(c);
    // Awake may have destroyed the component or deactivated its object, so both are checked again
    // before enabling.
    if (!c.destroyed_ && g.activeInHierarchy_) Enable(c);
}

void Engine::Wake(Component& c) {
    if (c.awake_ || c.destroyed_) return;
    // Set before the callback, so a nested activation cannot run Awake twice. Teardown reads it
    // too: only a component that woke gets OnDestroy.
    c.awake_ = true;
    Contain(&c, "Awake", [&] { c.Awake(); });
}

// enableCalled_ pairs each OnEnable with one OnDisable. It is set before the callback, so a
// component that disables itself inside OnEnable still gets its OnDisable.
void Engine::Enable(Component& c) {
    if (c.enableCalled_ || c.destroyed_ || !c.Enabled()) return;
    c.enableCalled_ = true;
    // startQueued_ keeps one queue entry per component: enabled, disabled and enabled again before
    // the next start pass, it is still queued once. started_ keeps a later enable from queuing it
    // again.
    if (!c.started_ && !c.startQueued_) {
        c.startQueued_ = true;
        pendingStarts_.push_back(&c);
    }
    c.RefreshRunnable();
    Contain(&c, "OnEnable", [&] { c.OnEnable(); });
}

void Engine::Disable(Component& c) {
    if (!c.enableCalled_) return;
    // Cleared first, so a nested disable from inside OnDisable returns at the check above.
    c.enableCalled_ = false;
    c.RefreshRunnable();
    Contain(&c, "OnDisable", [&] { c.OnDisable(); });
}

void Engine::SetBehaviourEnabled(Behaviour& b, bool enabled) {
    if (b.enabled_ == enabled) return;
    // The flag is stored even when the object is not live or not active; no callback runs then,
    // and activation decides later.
    b.enabled_ = enabled;
    GameObject& g = b.gameObject;
    if (b.destroyed_ || !g.live_ || !g.activeInHierarchy_) return;
    if (enabled) {
        // A behaviour added disabled still woke with its object; one on an object that was never
        // active wakes with the object's activation instead.
        Wake(b);
        Enable(b);
    } else {
        Disable(b);
    }
}

void Engine::RunPendingStarts() {
    // The size is read again on each turn because a Start may enable further components, which
    // append to this list and are started in the same pass. An iterator would not survive that
    // growth.
    for (std::size_t i = 0; i < pendingStarts_.size(); ++i) {
        Component* c = pendingStarts_[i];
        // Cleared before the checks: a component skipped here because it was disabled meanwhile
        // can then be queued again by its next Enable.
        c->startQueued_ = false;
        if (c->started_ || c->destroyed_ || !c->enableCalled_ || !c->gameObject.activeInHierarchy_) continue;
        c->started_ = true;
        c->RefreshRunnable();
        Contain(c, "Start", [&] { c->Start(); });
    }
    pendingStarts_.clear();
}

void Engine::SetActive(GameObject& g, bool active) {
    if (g.destroyed_ || g.activeSelf_ == active) return;
    g.activeSelf_ = active;
    // The phase lists hold inactive objects too: only a new place in the hierarchy changes their order.
    ApplyActive(g, g.activeInHierarchy_);
}

// The caller passes the activity from before the move. An active object moved under an inactive
// parent has wasActive true and is now inactive, so its tree is deactivated; moved under an active
// parent, it gets no callbacks.
void Engine::Reparented(GameObject& g, bool wasActive) {
    orderDirty_ = true;
    ApplyActive(g, wasActive);
}

// Hands out one list per nesting depth. The caller raises activationDepth_ right after, so an
// activation started from a callback takes the next list instead of clearing the one being walked.
// Each list sits behind a unique_ptr, so references to it stay valid when activationScratch_
// grows.
std::vector<GameObject*>& Engine::ActivationScratch() {
    if (activationDepth_ == activationScratch_.size())
        activationScratch_.push_back(std::make_unique<std::vector<GameObject*>>());
    std::vector<GameObject*>& list = *activationScratch_[activationDepth_];
    list.clear();
    return list;
}

void Engine::ApplyActive(GameObject& g, bool wasActive) {
    Transform* parent = g.transform.Parent();
    bool parentActive = parent ? parent->gameObject.activeInHierarchy_ : true;
    // An object is active only if its own flag and its parent's state both are; a root counts as
    // having an active parent.
    bool now = g.activeSelf_ && parentActive;
    if (now == wasActive) return;
    if (now) ActivateTree(g);
    else DeactivateTree(g);
}

void Engine::ActivateTree(GameObject& root) {
    // Flags first, for the whole tree, so a callback that looks at children sees them active.
    std::vector<GameObject*>& woken = ActivationScratch();
    ++activationDepth_;
    // Gives the depth back on every way out, exceptions included; otherwise the list would stay
    // taken.
    struct Leave {
        std::size_t& depth;
        ~Leave() { --depth; }
    } leave{activationDepth_};
    auto mark = [&](auto& self, GameObject& g, bool parentActive) -> void {
        if (!g.activeSelf_ || !parentActive) return; // an inactive child keeps its subtree inactive
        g.activeInHierarchy_ = true;
        woken.push_back(&g);
        for (Transform* child : g.transform.Children()) self(self, child->gameObject, true);
    };
    Transform* parent = root.transform.Parent();
    mark(mark, root, parent ? parent->gameObject.activeInHierarchy_ : true);
    // Refreshed for the whole tree before the first callback, so the runnable state matches the
    // new flags by the time any Awake runs.
    for (GameObject* g : woken)
        for (auto& c : g->components_) c->RefreshRunnable();
    WakeInOrder(woken);
}

void Engine::WakeInOrder(const std::vector<GameObject*>& objects) {
    // Object by object, each component wakes and then is enabled; a callback may deactivate or destroy.
    for (GameObject* g : objects) {
        // Objects of a scene still being built are not live yet; Awaken wakes them later.
        if (!g->live_) continue;
        // Walked by index because Awake or OnEnable may add components and make the vector
        // reallocate. An added component may be met here after Attached has already handled it;
        // Wake and Enable then do nothing.
        for (std::size_t i = 0; i < g->components_.size(); ++i) {
            if (g->destroyed_ || !g->activeInHierarchy_) break;
            Component& c = *g->components_[i];
            if (c.destroyed_) continue;
            Wake(c);
            if (!c.destroyed_ && g->activeInHierarchy_) Enable(c);
        }
    }
}

// The mirror of ActivateTree: flags are cleared for the whole tree first, then components are
// stopped parent before child. The behaviours' own enabled_ flags stay untouched, so activating
// the tree again enables the same ones.
void Engine::DeactivateTree(GameObject& root) {
    std::vector<GameObject*>& stopped = ActivationScratch();
    ++activationDepth_;
    struct Leave {
        std::size_t& depth;
        ~Leave() { --depth; }
    } leave{activationDepth_};
    auto mark = [&](auto& self, GameObject& g) -> void {
        // Nothing below an inactive object is active, so its subtree can be skipped.
        if (!g.activeInHierarchy_) return;
        g.activeInHierarchy_ = false;
        stopped.push_back(&g);
        for (Transform* child : g.transform.Children()) self(self, child->gameObject);
    };
    mark(mark, root);
    for (GameObject* g : stopped) {
        for (std::size_t i = 0; i < g->components_.size(); ++i) {
            Component& c = *g->components_[i];
            c.RefreshRunnable();
            // Routines stop even on an object that is not live; only OnDisable depends on live_.
            if (auto b = dynamic_cast<Behaviour*>(&c)) StopRoutines(*b);
            if (g->live_) Disable(c);
        }
    }
}

// Expects activeInHierarchy_ to be right for the whole tree already. Inactive objects become live
// too, so that activating one later wakes its components; only the active ones are collected and
// woken now.
void Engine::Awaken(GameObject& root) {
    auto markLive = [&](auto& self, GameObject& g) -> void {
        g.live_ = true;
        for (Transform* child : g.transform.Children()) self(self, child->gameObject);
    };
    markLive(markLive, root);
    orderDirty_ = true;
    if (!root.activeInHierarchy_) return;
    std::vector<GameObject*> order;
    auto collect = [&](auto& self, GameObject& g) -> void {
        if (!g.activeInHierarchy_) return;
        order.push_back(&g);
        for (Transform* child : g.transform.Children()) self(self, child->gameObject);
    };
    collect(collect, root);
    WakeInOrder(order);
}

void Engine::SetSceneOfTree(GameObject& g, Scene* scene) {
    g.scene_ = scene;
    for (Transform* child : g.transform.Children()) SetSceneOfTree(child->gameObject, scene);
}

// --- Objects ---------------------------------------------------------------------------------------

GameObject& Engine::NewObject(std::string name, Scene* scene, bool live) {
    std::unique_ptr<GameObject> g(new GameObject(std::move(name)));
    GameObject& ref = *g;
    ref.scene_ = scene;
    ref.live_ = live;
    // Remembers the object's place in objects_, so Free can find it without a search.
    ref.storeIndex_ = objects_.size();
    objects_.push_back(std::move(g));
    orderDirty_ = true;
    return ref;
}

// The new scene also becomes the active one, so objects created later without a scene land in it
// unless another is being built.
Scene& Engine::CreateScene(std::string name) {
    auto scene = std::make_unique<Scene>();
    scene->name_ = std::move(name);
    scene->loaded_ = true;
    Scene& ref = *scene;
    scenes_.push_back(std::move(scene));
    activeScene_ = &ref;
    return ref;
}

Scene& Engine::DefaultScene() {
    if (buildingScene_) return *buildingScene_;
    return activeScene_ ? *activeScene_ : CreateScene("Scene");
}

GameObject& Engine::CreateObject(std::string name, Scene* scene) {
    if (!scene) scene = &DefaultScene();
    // In a scene still being built the object starts out not live, so Attached runs no callbacks
    // for components added to it.
    GameObject& g = NewObject(std::move(name), scene, !scene->building_);
    scene->roots_.push_back(&g);
    return g;
}

// A template belongs to no scene and is not live: its components do not wake when added, and
// ForEachObject does not reach it.
GameObject& Engine::CreateTemplate(std::string name) { return NewObject(std::move(name), nullptr, false); }

// --- Cloning ---------------------------------------------------------------------------------------

GameObject& Engine::CloneTree(const GameObject& original, Transform* parent,
                              std::vector<std::pair<ObjectId, ObjectId>>& map) {
    // Copies depth first and records an old-to-new id pair for each object, transform and
    // component. The copy stays not live and inactive throughout, so adding components to it fires
    // no callbacks while their fields are still being filled.
    Scene* scene = parent ? parent->gameObject.scene_ : &DefaultScene();
    GameObject& g = NewObject(original.name_, scene, false);
    g.tag_ = original.tag_;
    g.layer_ = original.layer_;
    g.activeSelf_ = original.activeSelf_;
    g.activeInHierarchy_ = false;
    g.transform.localPosition_ = original.transform.localPosition_;
    g.transform.localRotation_ = original.transform.localRotation_;
    g.transform.localScale_ = original.transform.localScale_;
    if (parent) {
        g.transform.parent_ = parent;
        parent->children_.push_back(&g.transform);
    }
    map.emplace_back(original.Id(), g.Id());
    map.emplace_back(original.transform.Id(), g.transform.Id());
    // Starts at 1 because the new object already has its Transform, whose values and id pair were
    // handled above.
    for (std::size_t i = 1; i < original.components_.size(); ++i) {
        const Component& source = *original.components_[i];
        if (source.destroyed_) continue;
        const TypeInfo& type = *source.type_;
        Component* copy = nullptr;
        // A type's own clone function is preferred. Without one, a default component is added and
        // only its reflected fields are copied, so other members keep their defaults. With
        // neither, the component is logged and left out, and the rest of the tree is still copied.
        if (type.clone) {
            copy = &type.clone(source, g);
        } else if (type.add) {
            copy = &type.add(g);
            // The const_cast is needed because self takes a mutable object; the source is only
            // read through get.
            for (const FieldInfo* f : type.AllFields())
                f->set(f->owner->self(copy), f->get(f->owner->self(const_cast<Component*>(&source))));
        } else {
            Log::Error(fmt::format("{} on \"{}\" cannot be copied", type.name, original.Path()));
            continue;
        }
        map.emplace_back(source.Id(), copy->Id());
    }
    for (Transform* child : original.transform.children_) {
        if (child->gameObject.destroyed_) continue;
        CloneTree(child->gameObject, &g.transform, map);
    }
    return g;
}

namespace {
// Rewrites ids inside a value, going down into lists and record fields, and tells whether anything
// changed. Ids missing from the map stay as they are: with a map of A to A2, the list [A, X]
// becomes [A2, X], so a reference to something outside the copied tree still points there.
bool Remap(Value& v, const std::vector<std::pair<ObjectId, ObjectId>>& map) {
    if (auto id = v.As<ObjectId>()) {
        for (const auto& [from, to] : map)
            if (from == *id) {
                *id = to;
                return true;
            }
        return false;
    }
    bool changed = false;
    if (auto list = v.As<Value::List>())
        for (auto& item : *list) changed |= Remap(item, map);
    if (auto record = v.As<Value::RecordValue>())
        for (auto& [name, item] : record->fields) changed |= Remap(item, map);
    return changed;
}

// Filters by declared type, to avoid reading fields that cannot hold an id. Records and events
// pass without a look inside; a list is judged by its element, so a list of ints is skipped and a
// list of references is not.
bool HoldsReferences(const TypeDesc* d) {
    if (!d) return false;
    switch (d->kind) {
    case ValueKind::Reference:
    case ValueKind::Event:
    case ValueKind::Record: return true;
    case ValueKind::List: return HoldsReferences(d->element);
    default: return false;
    }
}
} // namespace

void Engine::RemapReferences(GameObject& root, const std::vector<std::pair<ObjectId, ObjectId>>& map) {
    // References inside the copied tree point at the copies, as designers expect of a template.
    auto visit = [&](auto& self, GameObject& g) -> void {
        for (auto& c : g.components_) {
            const TypeInfo& type = *c->type_;
            for (const FieldInfo* f : type.AllFields()) {
                if (!HoldsReferences(f->type) || !f->owner->self) continue;
                void* target = f->owner->self(c.get());
                Value v = f->get(target);
                // get returned a separate Value, so the change must be written back. Fields that
                // did not change are not set, and a set that throws is contained for that one
                // field.
                if (Remap(v, map)) Contain(c.get(), "Instantiate", [&] { f->set(target, v); });
            }
        }
        for (Transform* child : g.transform.children_) self(self, child->gameObject);
    };
    visit(visit, root);
}

GameObject& Engine::FinishInstantiate(GameObject& copy, Transform* parent) {
    // With a parent, CloneTree has already linked the copy into the parent's children.
    if (!parent) copy.scene_->roots_.push_back(&copy);
    Transform* p = copy.transform.parent_;
    // Flags for the copied tree, then wake it unless its scene is still being built.
    auto flags = [&](auto& self, GameObject& g, bool parentOn) -> void {
        g.activeInHierarchy_ = g.activeSelf_ && parentOn;
        for (Transform* child : g.transform.children_) self(self, child->gameObject, g.activeInHierarchy_);
    };
    flags(flags, copy, p ? p->gameObject.activeInHierarchy_ : true);
    // A copy placed under a parent that is not live, such as part of a template, stays asleep with
    // it.
    bool parentLive = p ? p->gameObject.live_ : !copy.scene_->building_;
    if (parentLive) Awaken(copy);
    return copy;
}

// The order matters: the id map is complete only once the whole tree is cloned, and references
// must be remapped before the copy wakes, or Awake would see the original's objects.
GameObject& Engine::Instantiate(const GameObject& original, Transform* parent) {
    std::vector<std::pair<ObjectId, ObjectId>> map;
    GameObject& copy = CloneTree(original, parent, map);
    RemapReferences(copy, map);
    return FinishInstantiate(copy, parent);
}

GameObject& Engine::Instantiate(const GameObject& original, Vector3 position, Quaternion rotation,
                                Transform* parent) {
    std::vector<std::pair<ObjectId, ObjectId>> map;
    GameObject& copy = CloneTree(original, parent, map);
    RemapReferences(copy, map);
    // Placed before it wakes, so its Awake sees where it is.
    copy.transform.SetPosition(position);
    copy.transform.SetRotation(rotation);
    return FinishInstantiate(copy, parent);
}

// --- Destruction -----------------------------------------------------------------------------------

void Engine::Destroy(GameObject& object, float delay) {
    if (delay > 0) {
        // Keeps the id and not a pointer, so a target destroyed earlier is simply not found when
        // the time comes. At time 10 with a delay of 2.5, the entry is due at 12.5.
        delayedDestroys_.push_back({object.Id(), clock_.time + delay});
        return;
    }
    MarkDestroyed(object);
}

void Engine::Destroy(Component& component, float delay) {
    // The hierarchy is walked through transforms, so a Transform goes only together with its
    // object.
    if (&component == &component.gameObject.transform) {
        Log::Error(fmt::format("the Transform of \"{}\" cannot be destroyed", component.gameObject.Path()));
        return;
    }
    if (delay > 0) {
        delayedDestroys_.push_back({component.Id(), clock_.time + delay});
        return;
    }
    MarkDestroyed(component);
}

// Marks the whole subtree and empties its handles at once; the callbacks and the release of memory
// wait for FlushDestroyed.
void Engine::MarkDestroyed(GameObject& g) {
    if (g.destroyed_) return;
    bool root = true;
    for (Transform* t = g.transform.Parent(); t; t = t->Parent())
        if (t->gameObject.destroyed_) root = false;
    auto mark = [&](auto& self, GameObject& o) -> void {
        o.destroyed_ = true;
        for (auto& c : o.components_) {
            c->destroyed_ = true;
            c->RefreshRunnable();
            c->Kill();
        }
        o.Kill();
        for (Transform* child : o.transform.Children()) self(self, child->gameObject);
    };
    mark(mark, g);
    // An object under an already destroyed ancestor is not queued, since that ancestor's teardown
    // reaches it. Destroying a child and then its parent queues both, child first; TearDown sets
    // detachPending_ on the child, and the parent's walk then leaves it out.
    if (root) destroyedObjects_.push_back(&g);
    orderDirty_ = true;
}

void Engine::MarkDestroyed(Component& c) {
    if (c.destroyed_) return;
    c.destroyed_ = true;
    c.RefreshRunnable();
    c.Kill();
    destroyedComponents_.push_back(&c);
    orderDirty_ = true;
}

// A component that never woke gets no OnDestroy, and one that is not enabled gets no OnDisable.
void Engine::TearDownComponent(Component& c) {
    if (auto b = dynamic_cast<Behaviour*>(&c)) StopRoutines(*b);
    if (c.enableCalled_) {
        c.enableCalled_ = false;
        Contain(&c, "OnDisable", [&] { c.OnDisable(); });
    }
    if (c.awake_) Contain(&c, "OnDestroy", [&] { c.OnDestroy(); });
}

// Runs OnDisable over the whole tree before the first OnDestroy, so no component meets a destroyed
// neighbour while being disabled. Objects go parent first, and the components of each from last to
// first. The tree is appended to freed for the caller to release.
void Engine::TearDown(GameObject& root, std::vector<GameObject*>& freed) {
    const std::size_t first = freed.size();
    // Children torn down on their own earlier in this round are no longer part of this tree.
    auto collect = [&](auto& self, GameObject& g) -> void {
        freed.push_back(&g);
        for (Transform* child : g.transform.Children())
            if (!child->gameObject.detachPending_) self(self, child->gameObject);
    };
    collect(collect, root);
    // freed also holds trees collected earlier in the round, so only the part from first on is
    // this tree's.
    const std::span<GameObject* const> tree(freed.data() + first, freed.size() - first);
    for (GameObject* g : tree)
        for (std::size_t i = g->components_.size(); i-- > 0;) {
            Component& c = *g->components_[i];
            if (auto b = dynamic_cast<Behaviour*>(&c)) StopRoutines(*b);
            if (c.enableCalled_) {
                c.enableCalled_ = false;
                Contain(&c, "OnDisable", [&] { c.OnDisable(); });
            }
        }
    for (GameObject* g : std::span<GameObject* const>(freed.data() + first, freed.size() - first))
        for (std::size_t i = g->components_.size(); i-- > 0;)
            if (g->components_[i]->awake_) {
                Component& c = *g->components_[i];
                Contain(&c, "OnDestroy", [&] { c.OnDestroy(); });
            }
    // Detached in one pass per list at the end of the round: erasing root by root is quadratic.
    root.detachPending_ = true;
}

// Takes torn-down roots out of their parent's children or their scene's root list. It must run
// before Free, because the filters read detachPending_ from the objects themselves.
void Engine::DetachPending(const std::vector<GameObject*>& roots) {
    std::vector<std::vector<Transform*>*> childLists;
    std::vector<std::vector<GameObject*>*> rootLists;
    for (GameObject* g : roots) {
        if (!g->detachPending_) continue;
        if (Transform* p = g->transform.parent_) childLists.push_back(&p->children_);
        else if (g->scene_) rootLists.push_back(&g->scene_->roots_);
    }
    // Sorting and dropping duplicates leaves each list once: 100 objects destroyed under one
    // parent cost one pass over its children, not 100.
    auto once = [](auto& lists) {
        std::sort(lists.begin(), lists.end());
        lists.erase(std::unique(lists.begin(), lists.end()), lists.end());
    };
    once(childLists);
    once(rootLists);
    for (auto* list : childLists)
        std::erase_if(*list, [](const Transform* t) { return t->gameObject.detachPending_; });
    for (auto* list : rootLists)
        std::erase_if(*list, [](const GameObject* g) { return g->detachPending_; });
}

// Moves the last object into the gap and shortens the vector, so the order of objects_ is not
// kept. Freeing index 1 of 5 moves the object at 4 to 1 and updates its storeIndex_ to match.
void Engine::Free(GameObject& g) {
    std::size_t index = g.storeIndex_;
    if (index >= objects_.size() || objects_[index].get() != &g) return;
    if (index != objects_.size() - 1) {
        std::swap(objects_[index], objects_.back());
        objects_[index]->storeIndex_ = index;
    }
    objects_.pop_back();
}

// Works in rounds: each takes the current batch, and what its callbacks destroy lands in the next.
// After 64 rounds it stops, so callbacks that keep destroying new things cannot hang the frame;
// the rest stays queued for the next call.
void Engine::FlushDestroyed() {
    if (destroyedObjects_.empty() && destroyedComponents_.empty()) return;
    // Never start what is about to be freed.
    std::erase_if(pendingStarts_, [](Component* c) { return c->destroyed_; });
    orderDirty_ = true;
    // Teardown callbacks may destroy more; go round until nothing is left.
    for (int round = 0; round < 64 && (!destroyedObjects_.empty() || !destroyedComponents_.empty()); ++round) {
        // The lists trade buffers with spares kept on the engine: a fight's deaths reuse them.
        std::vector<Component*> components;
        // Taking the batch out first leaves the member empty for the callbacks to fill while this
        // one is walked.
        components.swap(destroyedComponents_);
        destroyedComponents_.swap(spareComponents_);
        for (Component* c : components) {
            if (c->gameObject.destroyed_) continue; // its object's teardown covers it
            TearDownComponent(*c);
            auto& list = c->gameObject.components_;
            // Searched for only after the callbacks, which may have added components and moved the
            // vector's contents.
            auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == c; });
            if (it != list.end()) list.erase(it);
        }
        std::vector<GameObject*> objects;
        objects.swap(destroyedObjects_);
        destroyedObjects_.swap(spareObjects_);
        // Callbacks tree by tree; the memory goes after the round, so a later tree's callbacks never meet a
        // freed object in a list (destroyed ones are skipped by every walk).
        std::vector<GameObject*> freed;
        freed.swap(spareFreed_);
        for (GameObject* g : objects) TearDown(*g, freed);
        DetachPending(objects);
        // Parents were collected before their children, so going backwards frees children first.
        for (auto it = freed.rbegin(); it != freed.rend(); ++it) Free(**it);
        components.clear();
        spareComponents_.swap(components);
        objects.clear();
        spareObjects_.swap(objects);
        freed.clear();
        spareFreed_.swap(freed);
        // Callbacks of this round may have queued components for Start and then destroyed them;
        // they must leave the queue before the next round frees them.
        std::erase_if(pendingStarts_, [](Component* c) { return c->destroyed_; });
    }
}

void Engine::RunDelayedDestroys() {
    if (delayedDestroys_.empty()) return;
    for (std::size_t i = 0; i < delayedDestroys_.size(); ++i) {
        DelayedDestroy d = delayedDestroys_[i];
        if (d.due > clock_.time + kDueSlack) continue;
        // Marks the entry as spent, for the erase after the loop. It is spent even when the lookup
        // finds nothing, as the target was then destroyed earlier.
        delayedDestroys_[i].due = -1;
        EngineObject* o = ObjectTable::Lookup(d.target);
        if (auto g = dynamic_cast<GameObject*>(o)) MarkDestroyed(*g);
        else if (auto c = dynamic_cast<Component*>(o)) MarkDestroyed(*c);
    }
    std::erase_if(delayedDestroys_, [](const DelayedDestroy& d) { return d.due < 0; });
}

// --- Persistence and look-ups ---------------------------------------------------------------------

void Engine::DontDestroyOnLoad(GameObject& object) {
    // Persistence applies to whole trees: called on a child, it moves the root and everything
    // below it.
    GameObject& root = object.transform.Root().gameObject;
    if (root.scene_ == &persistentScene_ || root.destroyed_) return;
    root.persistent_ = true;
    if (root.scene_) {
        auto& roots = root.scene_->roots_;
        roots.erase(std::remove(roots.begin(), roots.end(), &root), roots.end());
    }
    persistentScene_.roots_.push_back(&root);
    SetSceneOfTree(root, &persistentScene_);
    orderDirty_ = true;
}

// Visits parents before children, the persistent scene first and then the others in stored order.
// A skipped object hides its whole subtree. Roots and children are walked by index, so visit may
// append objects, but it must not add or remove scenes, because scenes_ is walked with iterators.
void Engine::ForEachObject(FunctionRef<void(GameObject&)> visit, bool includeInactive) const {
    auto walk = [&](auto& self, GameObject& g) -> void {
        if (g.destroyed_ || (!includeInactive && !g.activeInHierarchy_)) return;
        visit(g);
        for (std::size_t i = 0; i < g.transform.children_.size(); ++i) self(self, g.transform.children_[i]->gameObject);
    };
    for (std::size_t i = 0; i < persistentScene_.roots_.size(); ++i) walk(walk, *persistentScene_.roots_[i]);
    for (const auto& scene : scenes_)
        for (std::size_t i = 0; i < scene->roots_.size(); ++i) walk(walk, *scene->roots_[i]);
}

// Returns the first active match in walk order, or nullptr. The walk cannot be stopped early, so
// the check on found keeps later matches from replacing it.
GameObject* Engine::FindByName(std::string_view name) const {
    GameObject* found = nullptr;
    ForEachObject([&](GameObject& g) {
        if (!found && g.Name() == name) found = &g;
    }, false);
    return found;
}

} // namespace engine
