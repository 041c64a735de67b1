#include "platform/engine/core/engine.h"

#include <algorithm>
#include <fmt/format.h>
#include <stdexcept>

#include "platform/engine/core/time.h"
#include "platform/engine/log/log.h"

namespace engine {

namespace {
Engine*& CurrentEngine() {
    static Engine* current = nullptr;
    return current;
}
constexpr double kDueSlack = 1e-9; // rounding allowance when comparing due times
constexpr std::size_t kSmoothFrames = 8;
} // namespace

Engine::Engine() : previous_(CurrentEngine()) {
    CurrentEngine() = this;
    persistentScene_.name_ = "DontDestroyOnLoad";
    persistentScene_.persistent_ = true;
    persistentScene_.loaded_ = true;
    recentDeltas_.reserve(kSmoothFrames);
}

Engine::~Engine() {
    // Routines first: their frames may hold references into objects.
    for (auto& r : routines_)
        if (r.handle) r.handle.destroy();
    routines_.clear();
    invokes_.clear();
    // Objects before the module state: their destructors may still reach it (lists of cameras ...).
    objects_.clear();
    templates_.clear();
    states_.clear();
    CurrentEngine() = previous_;
}

namespace detail {
std::size_t NextStateSlot() {
    static std::size_t next = 0;
    return next++;
}
} // namespace detail

Engine& Engine::Current() {
    if (!CurrentEngine()) throw std::logic_error("no engine is running");
    return *CurrentEngine();
}

bool Engine::HasCurrent() { return CurrentEngine() != nullptr; }

void Engine::ReportScriptError(const EngineObject* where, std::string_view callback, std::string_view what) {
    std::string place;
    if (auto c = dynamic_cast<const Component*>(where))
        place = fmt::format("{}.{} on \"{}\"", c->Type().name, callback, c->gameObject.Path());
    else if (auto g = dynamic_cast<const GameObject*>(where))
        place = fmt::format("GameObject.{} on \"{}\"", callback, g->Path());
    else
        place = std::string(callback);
    Log::Error(fmt::format("{} (in {})", what, place));
}

void Engine::AddSystem(EngineSystem* system) {
    if (std::find(systems_.begin(), systems_.end(), system) == systems_.end()) systems_.push_back(system);
}

void Engine::RemoveSystem(EngineSystem* system) {
    systems_.erase(std::remove(systems_.begin(), systems_.end(), system), systems_.end());
}

// --- The frame -------------------------------------------------------------------------------------

void Engine::Step(double realDeltaTime) {
    Clock& c = clock_;
    c.unscaledDeltaTime = static_cast<float>(realDeltaTime);
    c.deltaTime = std::min(static_cast<float>(realDeltaTime), c.maximumDeltaTime) * c.timeScale;
    c.time += c.deltaTime;
    c.realTime += realDeltaTime;
    ++c.frameCount;
    if (recentDeltas_.size() < kSmoothFrames) recentDeltas_.push_back(c.deltaTime);
    else recentDeltas_[recentNext_] = c.deltaTime;
    recentNext_ = (recentNext_ + 1) % kSmoothFrames;
    float sum = 0;
    for (float d : recentDeltas_) sum += d;
    c.smoothDeltaTime = sum / static_cast<float>(recentDeltas_.size());

    input_.BeginFrame();
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnInput();
    RunPendingStarts();
    RunPhysicsSteps();
    RunPendingStarts();
    RunPhase(updateList_, kPhaseUpdate, &Component::Update, "Update");
    RunDelayedDestroys();
    RunInvokes();
    RunRoutines();
    RunPhase(lateList_, kPhaseLateUpdate, &Component::LateUpdate, "LateUpdate");
    RunPhase(guiList_, kPhaseGui, &Component::OnGUI, "OnGUI");
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnEndFrame();
    FlushDestroyed();
    PerformSceneLoad();
}

void Engine::StepFrames(int frames, double realDeltaTime) {
    for (int i = 0; i < frames; ++i) Step(realDeltaTime);
}

void Engine::StepSeconds(double gameSeconds, double realDeltaTime, int maxFrames) {
    double end = clock_.time + gameSeconds - kDueSlack;
    for (int i = 0; i < maxFrames && clock_.time < end; ++i) Step(realDeltaTime);
}

void Engine::RebuildOrder() {
    orderDirty_ = false;
    updateList_.clear();
    lateList_.clear();
    fixedList_.clear();
    guiList_.clear();
    ForEachObject([&](GameObject& g) {
        for (const auto& c : g.components_) {
            std::uint8_t m = c->phaseMask_;
            if (!m || c->destroyed_) continue;
            if (m & kPhaseUpdate) updateList_.push_back(c.get());
            if (m & kPhaseLateUpdate) lateList_.push_back(c.get());
            if (m & kPhaseFixedUpdate) fixedList_.push_back(c.get());
            if (m & kPhaseGui) guiList_.push_back(c.get());
        }
    });
    auto byOrder = [](const Component* a, const Component* b) {
        return a->type_->executionOrder < b->type_->executionOrder;
    };
    for (auto* list : {&updateList_, &lateList_, &fixedList_, &guiList_})
        std::stable_sort(list->begin(), list->end(), byOrder);
}

void Engine::RunPhase(std::vector<Component*>& list, std::uint8_t, void (Component::*fn)(), std::string_view name) {
    if (orderDirty_) RebuildOrder();
    // Components added during the phase wait for the next rebuild: they have not started yet anyway.
    const std::size_t n = list.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (!c->runnable_) continue;
        try {
            (c->*fn)();
        } catch (const std::exception& e) {
            ReportScriptError(c, name, e.what());
        }
    }
}

void Engine::RunPhysicsSteps() {
    Clock& c = clock_;
    if (c.timeScale <= 0 || c.fixedDeltaTime <= 0) return;
    while (c.fixedTime + c.fixedDeltaTime <= c.time + kDueSlack) {
        c.fixedTime += c.fixedDeltaTime;
        c.inFixedStep = true;
        RunPhase(fixedList_, kPhaseFixedUpdate, &Component::FixedUpdate, "FixedUpdate");
        for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnPhysicsStep(c.fixedDeltaTime);
        c.inFixedStep = false;
        RunPendingStarts();
    }
}

// --- Lifecycle -------------------------------------------------------------------------------------

void Engine::Attached(Component& c) {
    if (c.phaseMask_) orderDirty_ = true;
    GameObject& g = c.gameObject;
    if (!g.live_ || !g.activeInHierarchy_) return;
    Wake(c);
    if (!c.destroyed_ && g.activeInHierarchy_) Enable(c);
}

void Engine::Wake(Component& c) {
    if (c.awake_ || c.destroyed_) return;
    c.awake_ = true;
    Contain(&c, "Awake", [&] { c.Awake(); });
}

void Engine::Enable(Component& c) {
    if (c.enableCalled_ || c.destroyed_ || !c.Enabled()) return;
    c.enableCalled_ = true;
    if (!c.started_ && !c.startQueued_) {
        c.startQueued_ = true;
        pendingStarts_.push_back(&c);
    }
    c.RefreshRunnable();
    Contain(&c, "OnEnable", [&] { c.OnEnable(); });
}

void Engine::Disable(Component& c) {
    if (!c.enableCalled_) return;
    c.enableCalled_ = false;
    c.RefreshRunnable();
    Contain(&c, "OnDisable", [&] { c.OnDisable(); });
}

void Engine::SetBehaviourEnabled(Behaviour& b, bool enabled) {
    if (b.enabled_ == enabled) return;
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
    for (std::size_t i = 0; i < pendingStarts_.size(); ++i) {
        Component* c = pendingStarts_[i];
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
    Reparented(g, g.activeInHierarchy_);
}

void Engine::Reparented(GameObject& g, bool wasActive) {
    orderDirty_ = true;
    Transform* parent = g.transform.Parent();
    bool parentActive = parent ? parent->gameObject.activeInHierarchy_ : true;
    bool now = g.activeSelf_ && parentActive;
    if (now == wasActive) return;
    if (now) ActivateTree(g);
    else DeactivateTree(g);
}

void Engine::ActivateTree(GameObject& root) {
    // Flags first, for the whole tree, so a callback that looks at children sees them active.
    std::vector<GameObject*> woken;
    auto mark = [&](auto& self, GameObject& g, bool parentActive) -> void {
        if (!g.activeSelf_ || !parentActive) return; // an inactive child keeps its subtree inactive
        g.activeInHierarchy_ = true;
        woken.push_back(&g);
        for (Transform* child : g.transform.Children()) self(self, child->gameObject, true);
    };
    Transform* parent = root.transform.Parent();
    mark(mark, root, parent ? parent->gameObject.activeInHierarchy_ : true);
    for (GameObject* g : woken)
        for (auto& c : g->components_) c->RefreshRunnable();
    WakeInOrder(woken);
}

void Engine::WakeInOrder(const std::vector<GameObject*>& objects) {
    // Object by object, each component wakes and then is enabled; a callback may deactivate or destroy.
    for (GameObject* g : objects) {
        if (!g->live_) continue;
        for (std::size_t i = 0; i < g->components_.size(); ++i) {
            if (g->destroyed_ || !g->activeInHierarchy_) break;
            Component& c = *g->components_[i];
            if (c.destroyed_) continue;
            Wake(c);
            if (!c.destroyed_ && g->activeInHierarchy_) Enable(c);
        }
    }
}

void Engine::DeactivateTree(GameObject& root) {
    std::vector<GameObject*> stopped;
    auto mark = [&](auto& self, GameObject& g) -> void {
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
            if (auto b = dynamic_cast<Behaviour*>(&c)) StopRoutines(*b);
            if (g->live_) Disable(c);
        }
    }
}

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
    ref.storeIndex_ = objects_.size();
    objects_.push_back(std::move(g));
    orderDirty_ = true;
    return ref;
}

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
    GameObject& g = NewObject(std::move(name), scene, !scene->building_);
    scene->roots_.push_back(&g);
    return g;
}

GameObject& Engine::CreateTemplate(std::string name) { return NewObject(std::move(name), nullptr, false); }

GameObject& Engine::CloneTree(const GameObject& original, Transform* parent,
                              std::vector<std::pair<ObjectId, ObjectId>>& map) {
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
    for (std::size_t i = 1; i < original.components_.size(); ++i) {
        const Component& source = *original.components_[i];
        if (source.destroyed_) continue;
        const TypeInfo& type = *source.type_;
        Component* copy = nullptr;
        if (type.clone) {
            copy = &type.clone(source, g);
        } else if (type.add) {
            copy = &type.add(g);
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
                if (Remap(v, map)) Contain(c.get(), "Instantiate", [&] { f->set(target, v); });
            }
        }
        for (Transform* child : g.transform.children_) self(self, child->gameObject);
    };
    visit(visit, root);
}

GameObject& Engine::Instantiate(const GameObject& original, Transform* parent) {
    std::vector<std::pair<ObjectId, ObjectId>> map;
    GameObject& copy = CloneTree(original, parent, map);
    RemapReferences(copy, map);
    if (!parent) copy.scene_->roots_.push_back(&copy);
    Transform* p = copy.transform.parent_;
    bool parentActive = p ? p->gameObject.activeInHierarchy_ : true;
    // Flags for the copied tree, then wake it unless its scene is still being built.
    auto flags = [&](auto& self, GameObject& g, bool parentOn) -> void {
        g.activeInHierarchy_ = g.activeSelf_ && parentOn;
        for (Transform* child : g.transform.children_) self(self, child->gameObject, g.activeInHierarchy_);
    };
    flags(flags, copy, parentActive);
    bool parentLive = p ? p->gameObject.live_ : !copy.scene_->building_;
    if (parentLive) Awaken(copy);
    return copy;
}

GameObject& Engine::Instantiate(const GameObject& original, Vector3 position, Quaternion rotation,
                                Transform* parent) {
    std::vector<std::pair<ObjectId, ObjectId>> map;
    GameObject& copy = CloneTree(original, parent, map);
    RemapReferences(copy, map);
    if (!parent) copy.scene_->roots_.push_back(&copy);
    copy.transform.SetPosition(position);
    copy.transform.SetRotation(rotation);
    Transform* p = copy.transform.parent_;
    auto flags = [&](auto& self, GameObject& g, bool parentOn) -> void {
        g.activeInHierarchy_ = g.activeSelf_ && parentOn;
        for (Transform* child : g.transform.children_) self(self, child->gameObject, g.activeInHierarchy_);
    };
    flags(flags, copy, p ? p->gameObject.activeInHierarchy_ : true);
    bool parentLive = p ? p->gameObject.live_ : !copy.scene_->building_;
    if (parentLive) Awaken(copy);
    return copy;
}

void Engine::Destroy(GameObject& object, float delay) {
    if (delay > 0) {
        delayedDestroys_.push_back({object.Id(), clock_.time + delay});
        return;
    }
    MarkDestroyed(object);
}

void Engine::Destroy(Component& component, float delay) {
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

void Engine::TearDownComponent(Component& c) {
    if (auto b = dynamic_cast<Behaviour*>(&c)) StopRoutines(*b);
    if (c.enableCalled_) {
        c.enableCalled_ = false;
        Contain(&c, "OnDisable", [&] { c.OnDisable(); });
    }
    if (c.awake_) Contain(&c, "OnDestroy", [&] { c.OnDestroy(); });
}

void Engine::TearDown(GameObject& root, bool detach) {
    std::vector<GameObject*> tree;
    auto collect = [&](auto& self, GameObject& g) -> void {
        tree.push_back(&g);
        for (Transform* child : g.transform.Children()) self(self, child->gameObject);
    };
    collect(collect, root);
    for (GameObject* g : tree)
        for (std::size_t i = g->components_.size(); i-- > 0;) {
            Component& c = *g->components_[i];
            if (auto b = dynamic_cast<Behaviour*>(&c)) StopRoutines(*b);
            if (c.enableCalled_) {
                c.enableCalled_ = false;
                Contain(&c, "OnDisable", [&] { c.OnDisable(); });
            }
        }
    for (GameObject* g : tree)
        for (std::size_t i = g->components_.size(); i-- > 0;)
            if (g->components_[i]->awake_) {
                Component& c = *g->components_[i];
                Contain(&c, "OnDestroy", [&] { c.OnDestroy(); });
            }
    if (detach) {
        if (Transform* p = root.transform.parent_) {
            auto& siblings = p->children_;
            siblings.erase(std::remove(siblings.begin(), siblings.end(), &root.transform), siblings.end());
        } else if (root.scene_) {
            auto& roots = root.scene_->roots_;
            roots.erase(std::remove(roots.begin(), roots.end(), &root), roots.end());
        }
    }
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) Free(**it);
}

void Engine::Free(GameObject& g) {
    std::size_t index = g.storeIndex_;
    if (index >= objects_.size() || objects_[index].get() != &g) return;
    if (index != objects_.size() - 1) {
        std::swap(objects_[index], objects_.back());
        objects_[index]->storeIndex_ = index;
    }
    objects_.pop_back();
}

void Engine::FlushDestroyed() {
    if (destroyedObjects_.empty() && destroyedComponents_.empty()) return;
    // Never start what is about to be freed.
    std::erase_if(pendingStarts_, [](Component* c) { return c->destroyed_; });
    orderDirty_ = true;
    // Teardown callbacks may destroy more; go round until nothing is left.
    for (int round = 0; round < 64 && (!destroyedObjects_.empty() || !destroyedComponents_.empty()); ++round) {
        std::vector<Component*> components;
        components.swap(destroyedComponents_);
        for (Component* c : components) {
            if (c->gameObject.destroyed_) continue; // its object's teardown covers it
            TearDownComponent(*c);
            auto& list = c->gameObject.components_;
            auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == c; });
            if (it != list.end()) list.erase(it);
        }
        std::vector<GameObject*> objects;
        objects.swap(destroyedObjects_);
        for (GameObject* g : objects) TearDown(*g, true);
        std::erase_if(pendingStarts_, [](Component* c) { return c->destroyed_; });
    }
}

void Engine::RunDelayedDestroys() {
    if (delayedDestroys_.empty()) return;
    for (std::size_t i = 0; i < delayedDestroys_.size(); ++i) {
        DelayedDestroy d = delayedDestroys_[i];
        if (d.due > clock_.time + kDueSlack) continue;
        delayedDestroys_[i].due = -1;
        EngineObject* o = ObjectTable::Lookup(d.target);
        if (auto g = dynamic_cast<GameObject*>(o)) MarkDestroyed(*g);
        else if (auto c = dynamic_cast<Component*>(o)) MarkDestroyed(*c);
    }
    std::erase_if(delayedDestroys_, [](const DelayedDestroy& d) { return d.due < 0; });
}

void Engine::DontDestroyOnLoad(GameObject& object) {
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

void Engine::ForEachObject(const std::function<void(GameObject&)>& visit, bool includeInactive) const {
    auto walk = [&](auto& self, GameObject& g) -> void {
        if (g.destroyed_ || (!includeInactive && !g.activeInHierarchy_)) return;
        visit(g);
        for (std::size_t i = 0; i < g.transform.children_.size(); ++i) self(self, g.transform.children_[i]->gameObject);
    };
    for (std::size_t i = 0; i < persistentScene_.roots_.size(); ++i) walk(walk, *persistentScene_.roots_[i]);
    for (const auto& scene : scenes_)
        for (std::size_t i = 0; i < scene->roots_.size(); ++i) walk(walk, *scene->roots_[i]);
}

GameObject* Engine::FindByName(std::string_view name) const {
    GameObject* found = nullptr;
    ForEachObject([&](GameObject& g) {
        if (!found && g.Name() == name) found = &g;
    }, false);
    return found;
}

// --- Scenes ----------------------------------------------------------------------------------------

void Engine::SetSceneList(std::vector<SceneEntry> scenes) {
    sceneList_ = std::move(scenes);
    loadCounts_.assign(sceneList_.size(), 0);
}

void Engine::LoadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= SceneCount())
        ThrowScriptError(fmt::format("scene {} is not in the scene list ({} scenes)", buildIndex, SceneCount()));
    pendingLoad_ = buildIndex;
}

int Engine::LoadCount(int buildIndex) const {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(loadCounts_.size())) return 0;
    return loadCounts_[static_cast<std::size_t>(buildIndex)];
}

bool Engine::BuildScene(int buildIndex, std::unique_ptr<Scene>& out) {
    auto scene = std::make_unique<Scene>();
    scene->name_ = sceneList_[static_cast<std::size_t>(buildIndex)].name;
    scene->buildIndex_ = buildIndex;
    scene->building_ = true;
    ++loadCounts_[static_cast<std::size_t>(buildIndex)];
    bool ok = false;
    Scene* outerBuilding = buildingScene_;
    buildingScene_ = scene.get();
    try {
        ok = sceneList_[static_cast<std::size_t>(buildIndex)].build(*scene);
    } catch (const std::exception& e) {
        Log::Error(fmt::format("scene \"{}\" failed to build: {}", scene->name_, e.what()));
    }
    buildingScene_ = outerBuilding;
    scene->building_ = false;
    if (!ok) {
        --loadCounts_[static_cast<std::size_t>(buildIndex)];
        // Nothing of it woke: free it quietly.
        for (std::size_t i = objects_.size(); i-- > 0;) {
            GameObject& g = *objects_[i];
            if (g.scene_ == scene.get()) {
                g.destroyed_ = true;
                for (auto& c : g.components_) c->destroyed_ = true;
            }
        }
        std::erase_if(objects_, [&](const auto& g) { return g->scene_ == scene.get(); });
        for (std::size_t i = 0; i < objects_.size(); ++i) objects_[i]->storeIndex_ = i;
        return false;
    }
    out = std::move(scene);
    return true;
}

void Engine::UnloadScenes() {
    for (auto& scene : scenes_)
        for (GameObject* root : std::vector<GameObject*>(scene->roots_)) MarkDestroyed(*root);
    FlushDestroyed();
    // Delayed destructions of what is gone and calls owned by it are dropped lazily.
    scenes_.clear();
    activeScene_ = nullptr;
}

bool Engine::LoadSceneNow(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= SceneCount()) {
        Log::Error(fmt::format("scene {} is not in the scene list ({} scenes)", buildIndex, SceneCount()));
        return false;
    }
    std::unique_ptr<Scene> scene;
    if (!BuildScene(buildIndex, scene)) {
        Log::Error(fmt::format("scene {} was not loaded", buildIndex));
        return false;
    }
    UnloadScenes();
    Scene& ref = *scene;
    ref.loaded_ = true;
    scenes_.push_back(std::move(scene));
    activeScene_ = &ref;
    auto flags = [&](auto& self, GameObject& g, bool parentOn) -> void {
        g.activeInHierarchy_ = g.activeSelf_ && parentOn;
        for (Transform* child : g.transform.children_) self(self, child->gameObject, g.activeInHierarchy_);
    };
    // A snapshot: a waking component may move its root out of the scene (DontDestroyOnLoad) or destroy it.
    std::vector<ObjectId> roots;
    roots.reserve(ref.roots_.size());
    for (GameObject* root : ref.roots_) {
        flags(flags, *root, true);
        roots.push_back(root->Id());
    }
    // Whole scene woken object by object, then the starts follow at the next start point.
    for (ObjectId id : roots)
        if (auto* root = static_cast<GameObject*>(ObjectTable::Lookup(id))) Awaken(*root);
    return true;
}

void Engine::PerformSceneLoad() {
    if (!pendingLoad_) return;
    int index = *pendingLoad_;
    pendingLoad_.reset();
    LoadSceneNow(index);
}

// --- Delayed calls ---------------------------------------------------------------------------------

void Engine::ScheduleInvoke(Behaviour& owner, std::string_view method, double delay, double period) {
    Invocation call;
    call.owner = owner.Id();
    call.op = owner.Type().FindOperation(method);
    if (!call.op) call.unknownMethod = std::string(method);
    call.due = clock_.time + std::max(0.0, delay);
    call.period = period;
    call.seq = invokeSeq_++;
    invokes_.push_back(std::move(call));
}

void Engine::CancelInvoke(const Behaviour& owner, std::string_view method) {
    for (auto& call : invokes_)
        if (call.owner == owner.Id() && (method.empty() || call.Method() == method)) call.done = true;
}

bool Engine::IsInvoking(const Behaviour& owner, std::string_view method) const {
    for (const auto& call : invokes_)
        if (!call.done && call.owner == owner.Id() && (method.empty() || call.Method() == method)) return true;
    return false;
}

std::size_t Engine::PendingInvokeCount() const {
    return static_cast<std::size_t>(std::count_if(invokes_.begin(), invokes_.end(), [](const Invocation& c) {
        return !c.done && ObjectTable::Lookup(c.owner) != nullptr;
    }));
}

void Engine::RunInvokes() {
    if (invokes_.empty()) return;
    const std::uint64_t passStart = invokeSeq_; // calls scheduled from here on wait for the next pass
    dueScratch_.clear();
    for (std::size_t i = 0; i < invokes_.size(); ++i) {
        const Invocation& call = invokes_[i];
        if (!call.done && call.seq < passStart && call.due <= clock_.time + kDueSlack) dueScratch_.push_back(i);
    }
    std::sort(dueScratch_.begin(), dueScratch_.end(), [&](std::size_t a, std::size_t b) {
        const Invocation &x = invokes_[a], &y = invokes_[b];
        return x.due != y.due ? x.due < y.due : x.seq < y.seq;
    });
    for (std::size_t index : dueScratch_) {
        Invocation& call = invokes_[index];
        if (call.done) continue;
        auto* owner = static_cast<Component*>(ObjectTable::Lookup(call.owner));
        if (!owner) {
            call.done = true;
            continue;
        }
        if (call.period >= 0) {
            call.due += std::max(call.period, 0.0);
            if (call.due < clock_.time) call.due = clock_.time; // at most once per frame
        } else {
            call.done = true;
        }
        const OperationInfo* op = call.op;
        if (!op) {
            ReportScriptError(owner, "Invoke",
                              fmt::format("{} has no operation named \"{}\"", owner->Type().name, call.unknownMethod));
            continue;
        }
        Contain(owner, op->name, [&] { op->invoke(*owner, Value{}); });
    }
    std::erase_if(invokes_, [](const Invocation& c) { return c.done; });
}

// --- Routines --------------------------------------------------------------------------------------

RoutineHandle Engine::StartRoutine(Behaviour& owner, Routine routine) {
    if (owner.destroyed_ || !owner.gameObject.activeInHierarchy_) {
        ReportScriptError(&owner, "StartCoroutine", "a routine cannot start while its object is inactive");
        return {};
    }
    Routine::Handle h = routine.Release();
    if (!h) return {};
    RoutineEntry entry;
    entry.handle = h;
    entry.owner = owner.Id();
    entry.id = routineSeq_++;
    entry.frame = clock_.frameCount;
    routines_.push_back(entry);
    std::uint64_t id = entry.id;
    Resume(routines_.size() - 1);
    return {id};
}

void Engine::Resume(std::size_t index) {
    Routine::Handle h = routines_[index].handle;
    routines_[index].running = true;
    h.resume();
    // The vector may have grown while the routine ran: index again.
    RoutineEntry& e = routines_[index];
    e.running = false;
    auto& promise = h.promise();
    if (promise.error) {
        std::exception_ptr error = promise.error;
        promise.error = nullptr;
        EngineObject* owner = ObjectTable::Lookup(e.owner);
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& ex) {
            ReportScriptError(owner, "routine", ex.what());
        } catch (...) {
            ReportScriptError(owner, "routine", "unknown error");
        }
        e.finished = true;
    }
    if (h.done() || e.finished) {
        e.finished = true;
        e.handle = {};
        h.destroy();
        return;
    }
    e.wait = promise.wait;
    e.frame = clock_.frameCount;
    switch (e.wait) {
    case WaitKind::GameSeconds: e.until = clock_.time + promise.amount; break;
    case WaitKind::RealSeconds: e.until = clock_.realTime + promise.amount; break;
    default: e.until = 0; break;
    }
}

void Engine::StopRoutine(RoutineHandle handle) {
    if (!handle) return;
    for (auto& e : routines_)
        if (e.id == handle.id && !e.finished) {
            e.finished = true;
            if (!e.running && e.handle) {
                Routine::Handle h = e.handle;
                e.handle = {};
                h.destroy();
            }
        }
}

void Engine::StopRoutines(const Behaviour& owner) {
    if (routines_.empty()) return;
    for (auto& e : routines_)
        if (e.owner == owner.Id() && !e.finished) {
            e.finished = true;
            if (!e.running && e.handle) {
                Routine::Handle h = e.handle;
                e.handle = {};
                h.destroy();
            }
        }
}

std::size_t Engine::RunningRoutineCount() const {
    return static_cast<std::size_t>(
        std::count_if(routines_.begin(), routines_.end(), [](const RoutineEntry& e) { return !e.finished; }));
}

void Engine::RunRoutines() {
    if (routines_.empty()) return;
    inRoutinePass_ = true;
    const std::size_t n = routines_.size(); // routines started during the pass already ran their first part
    for (std::size_t i = 0; i < n; ++i) {
        RoutineEntry& e = routines_[i];
        if (e.finished) continue;
        const std::uint64_t id = e.id;
        if (!ObjectTable::Lookup(e.owner)) {
            StopRoutine({id});
            continue;
        }
        if (e.frame >= clock_.frameCount) continue;
        bool due = false;
        switch (e.wait) {
        case WaitKind::None:
        case WaitKind::NextFrame: due = true; break;
        case WaitKind::GameSeconds: due = clock_.time + kDueSlack >= e.until; break;
        case WaitKind::RealSeconds: due = clock_.realTime + kDueSlack >= e.until; break;
        case WaitKind::Until: {
            // The condition may start routines and move the vector: nothing of e is used after it.
            auto& condition = e.handle.promise().condition;
            auto* owner = ObjectTable::Lookup(e.owner);
            if (!Contain(owner, "routine", [&] { due = condition && condition(); })) {
                StopRoutine({id});
                continue;
            }
            break;
        }
        case WaitKind::Routine: {
            std::uint64_t awaited = e.handle.promise().waitRoutine;
            due = std::none_of(routines_.begin(), routines_.end(),
                               [&](const RoutineEntry& r) { return r.id == awaited && !r.finished; });
            break;
        }
        }
        if (due) Resume(i);
    }
    std::erase_if(routines_, [](const RoutineEntry& e) { return e.finished; });
    inRoutinePass_ = false;
}

} // namespace engine
