#pragma once
// The engine: one instance runs the game. Its three jobs live in three places:
//   frame loop    engine.cpp: the clock, the phases, the systems, end-of-frame work
//   object world  object_world.cpp (objects, components, activation, destruction, cloning, reference
//                 remapping) and scene_list.cpp (the scene list, loads and unloads)
//   scheduler     scheduler.h: delayed calls by name, routines, real-time waits
// One engine is current at a time (the one most recently constructed and still alive); the static helpers
// of game code (Time, Input, Random, Destroy, Instantiate ...) reach it. It also keeps the module state of
// the layers above it (State<T>), so each engine starts from the defaults.
//
// The frame order and the lifecycle rules are written once, in docs/architecture.md ("Lifecycle", "One
// frame"); Step follows it.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/core/function_ref.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/input.h"
#include "platform/engine/core/random.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/core/scheduler.h"
#include "platform/engine/core/time.h"

namespace engine {

namespace detail {
std::size_t NextStateSlot();
/// One slot per state type, numbered on first use (the number never changes afterwards).
template <class T> std::size_t StateSlot() {
    static const std::size_t slot = NextStateSlot();
    return slot;
}
struct StateHolder {
    virtual ~StateHolder() = default;
};
template <class T> struct StateOf final : StateHolder {
    T value{};
};
} // namespace detail

/// A part of the engine that takes part in the frame: physics, the interface, audio.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    /// After the device is read.
    virtual void OnInput() {}
    /// After the FixedUpdate calls of a physics step.
    virtual void OnPhysicsStep(float stepSeconds) { (void)stepSeconds; }
    /// After the OnGUI calls, before destruction.
    virtual void OnEndFrame() {}
};

/// Rounding allowance when comparing due times (delayed calls, waits, physics steps).
inline constexpr double kDueSlack = 1e-9;

struct Clock {
    double time = 0;         ///< game time
    double realTime = 0;     ///< real time since start
    double fixedTime = 0;    ///< game time of the last physics step
    float timeScale = 1;
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float smoothDeltaTime = 0;
    float maximumDeltaTime = 1.0f / 3.0f;
    float fixedDeltaTime = 0.02f;
    long frameCount = 0;
    bool inFixedStep = false;
};

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// The current engine; there must be one.
    static Engine& Current();
    static bool HasCurrent();

    /// Runs one frame with this real frame time.
    void Step(double realDeltaTime);
    /// Runs frames of a fixed length.
    void StepFrames(int frames, double realDeltaTime = 1.0 / 60.0);
    /// Runs frames until this much game time has passed (or the frame limit: at time scale 0 no game time
    /// passes, so step frames instead).
    void StepSeconds(double gameSeconds, double realDeltaTime = 1.0 / 60.0, int maxFrames = 1'000'000);

    Clock& GetClock() { return clock_; }
    const Clock& GetClock() const { return clock_; }
    InputState& GetInput() { return input_; }
    RandomSource& GetRandom() { return random_; }

    void AddSystem(EngineSystem* system);
    void RemoveSystem(EngineSystem* system);
    /// Replaces the systems with this list, in this order (the composition root's one ordered list).
    void SetSystems(std::vector<EngineSystem*> systems) { systems_ = std::move(systems); }
    const std::vector<EngineSystem*>& Systems() const { return systems_; }

    /// The state a module keeps for this engine (screen, interface pass, audio, render settings ...):
    /// made on first use, gone with the engine, so engines made one after another start alike.
    template <class T> T& State();

    // Scenes.
    void SetSceneList(std::vector<SceneEntry> scenes);
    int SceneCount() const { return static_cast<int>(sceneList_.size()); }
    /// Takes effect at the end of the frame.
    void LoadScene(int buildIndex);
    /// Loads at once (start-up, tests); false when the scene could not be built.
    bool LoadSceneNow(int buildIndex);
    /// A new empty scene that becomes active (tests and code-built worlds).
    Scene& CreateScene(std::string name);
    Scene* ActiveScene() const { return activeScene_; }
    /// How many times this build index has been loaded in this run, the current load included.
    int LoadCount(int buildIndex) const;

    // Objects.
    /// A root object in the given scene; by default the scene being built, else the active one.
    GameObject& CreateObject(std::string name, Scene* scene = nullptr);
    /// A template: a dormant object outside every scene, only copied, never woken.
    GameObject& CreateTemplate(std::string name);
    GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr);
    GameObject& Instantiate(const GameObject& original, Vector3 position, Quaternion rotation,
                            Transform* parent = nullptr);
    void Destroy(GameObject& object, float delay = 0);
    void Destroy(Component& component, float delay = 0);
    void DontDestroyOnLoad(GameObject& object);
    /// Wakes a dormant object tree (built by a loader) and everything under it.
    void Awaken(GameObject& root);

    /// Every live object in hierarchy order: persistent ones first, then scenes in load order, depth first.
    void ForEachObject(FunctionRef<void(GameObject&)> visit, bool includeInactive = true) const;
    template <class T> T* FindObjectOfType(bool includeInactive = false) const;
    template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
    GameObject* FindByName(std::string_view name) const;

    /// The error line for a contained failure: "<what> (in Type.Callback on "Path")".
    static void ReportScriptError(const EngineObject* where, std::string_view callback, std::string_view what);
    /// Runs f, containing script errors as one error line.
    template <class F> static bool Contain(const EngineObject* where, std::string_view callback, F&& f);

    // Delayed calls and routines (the scheduler, scheduler.h); used by Behaviour.
    void ScheduleInvoke(Behaviour& owner, std::string_view method, double delay, double period) {
        scheduler_.ScheduleInvoke(owner, method, delay, period);
    }
    void CancelInvoke(const Behaviour& owner, std::string_view method) { scheduler_.CancelInvoke(owner, method); }
    bool IsInvoking(const Behaviour& owner, std::string_view method) const {
        return scheduler_.IsInvoking(owner, method);
    }
    RoutineHandle StartRoutine(Behaviour& owner, Routine routine) {
        return scheduler_.StartRoutine(owner, std::move(routine));
    }
    void StopRoutine(RoutineHandle handle) { scheduler_.StopRoutine(handle); }
    void StopRoutines(const Behaviour& owner) { scheduler_.StopRoutines(owner); }
    std::size_t PendingInvokeCount() const { return scheduler_.PendingInvokeCount(); }
    std::size_t RunningRoutineCount() const { return scheduler_.RunningRoutineCount(); }

private:
    friend class GameObject;
    friend class Component;
    friend class Behaviour;
    friend class Transform;

    struct DelayedDestroy {
        ObjectId target;
        double due;
    };

    // --- The frame loop (engine.cpp) ---
    void RebuildOrder();
    void RunPhase(std::vector<Component*>& list, void (Component::*fn)(), std::string_view name);
    void RunPhysicsSteps();

    // --- The object world (object_world.cpp): lifecycle, objects, cloning, destruction ---
    void Attached(Component& c);
    void SetActive(GameObject& g, bool active);
    void ActivateTree(GameObject& g);
    void DeactivateTree(GameObject& g);
    void WakeInOrder(const std::vector<GameObject*>& objects);
    void Wake(Component& c);
    void Enable(Component& c);
    void Disable(Component& c);
    void SetBehaviourEnabled(Behaviour& b, bool enabled);
    void RunPendingStarts();
    void MarkDestroyed(GameObject& g);
    void MarkDestroyed(Component& c);
    /// Runs the teardown callbacks of root's tree and adds the tree to `freed`; root leaves its list later.
    void TearDown(GameObject& root, std::vector<GameObject*>& freed);
    /// Takes the torn-down roots out of their parents' and scenes' lists, one pass per list.
    void DetachPending(const std::vector<GameObject*>& roots);
    void TearDownComponent(Component& c);
    void FlushDestroyed();
    void RunDelayedDestroys();
    void Free(GameObject& g);
    void OnHierarchyChanged() { orderDirty_ = true; }
    void Reparented(GameObject& g, bool wasActiveInHierarchy);
    void ApplyActive(GameObject& g, bool wasActiveInHierarchy);
    /// Scratch lists for activation walks, one per nesting level (a callback may activate more), kept
    /// with their capacity so that waking pooled objects allocates nothing.
    std::vector<GameObject*>& ActivationScratch();
    static void SetSceneOfTree(GameObject& g, Scene* scene);
    GameObject& NewObject(std::string name, Scene* scene, bool live);
    Scene& DefaultScene();
    GameObject& CloneTree(const GameObject& original, Transform* parent, std::vector<std::pair<ObjectId, ObjectId>>& map);
    void RemapReferences(GameObject& root, const std::vector<std::pair<ObjectId, ObjectId>>& map);
    GameObject& FinishInstantiate(GameObject& copy, Transform* parent);

    // --- Scenes (scene_list.cpp) ---
    void PerformSceneLoad();
    bool BuildScene(int buildIndex, std::unique_ptr<Scene>& out);
    void UnloadScenes();

    // Frame loop.
    Clock clock_;
    InputState input_;
    RandomSource random_;
    std::vector<EngineSystem*> systems_;
    std::vector<float> recentDeltas_;
    std::size_t recentNext_ = 0;
    // Per-phase lists in execution order, then hierarchy order; rebuilt when the hierarchy changes.
    std::vector<Component*> updateList_, lateList_, fixedList_, guiList_;
    bool orderDirty_ = true;

    // Object world.
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<std::unique_ptr<GameObject>> templates_;
    std::vector<std::unique_ptr<Scene>> scenes_; // loaded, in load order
    Scene persistentScene_;
    Scene* activeScene_ = nullptr;
    Scene* buildingScene_ = nullptr; ///< where new root objects go while a scene builder runs
    std::vector<Component*> pendingStarts_;
    std::vector<GameObject*> destroyedObjects_;
    std::vector<Component*> destroyedComponents_;
    std::vector<DelayedDestroy> delayedDestroys_;
    std::vector<std::unique_ptr<std::vector<GameObject*>>> activationScratch_;
    std::size_t activationDepth_ = 0;
    // Empty, with capacity: FlushDestroyed's buffers between flushes.
    std::vector<Component*> spareComponents_;
    std::vector<GameObject*> spareObjects_, spareFreed_;

    // Scenes.
    std::vector<SceneEntry> sceneList_;
    std::vector<int> loadCounts_;
    std::optional<int> pendingLoad_;

    Scheduler scheduler_{clock_};

    std::vector<std::unique_ptr<detail::StateHolder>> states_; // by detail::StateSlot
    Engine* previous_ = nullptr;
};

/// The current engine's state of this kind, or, while no engine runs, one kept for engine-free use.
template <class T> T& CurrentState() {
    if (Engine::HasCurrent()) return Engine::Current().State<T>();
    static T detached{};
    return detached;
}

// Helpers for game code, on the current engine.
inline void Destroy(GameObject& object, float delay = 0) { Engine::Current().Destroy(object, delay); }
inline void Destroy(Component& component, float delay = 0) { Engine::Current().Destroy(component, delay); }
inline void DontDestroyOnLoad(GameObject& object) { Engine::Current().DontDestroyOnLoad(object); }
inline GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr) {
    return Engine::Current().Instantiate(original, parent);
}
inline GameObject& Instantiate(const GameObject& original, Vector3 position, Quaternion rotation,
                               Transform* parent = nullptr) {
    return Engine::Current().Instantiate(original, position, rotation, parent);
}
/// Copies the component's object and gives the same component on the copy.
template <class T>
T& Instantiate(const T& original, Vector3 position, Quaternion rotation, Transform* parent = nullptr);
template <class T> T* FindObjectOfType(bool includeInactive = false) {
    return Engine::Current().FindObjectOfType<T>(includeInactive);
}
template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    return Engine::Current().FindObjectsOfType<T>(includeInactive);
}

// --- Implementation ------------------------------------------------------------------------------

template <class F>
bool Engine::Contain(const EngineObject* where, std::string_view callback, F&& f) {
    try {
        f();
        return true;
    } catch (const ScriptError& e) {
        ReportScriptError(where, callback, e.what());
    } catch (const std::exception& e) {
        ReportScriptError(where, callback, e.what());
    }
    return false;
}

template <class T> T& Engine::State() {
    const std::size_t slot = detail::StateSlot<T>();
    if (slot >= states_.size()) states_.resize(slot + 1);
    std::unique_ptr<detail::StateHolder>& holder = states_[slot];
    if (!holder) holder = std::make_unique<detail::StateOf<T>>();
    return static_cast<detail::StateOf<T>&>(*holder).value;
}

template <class T>
T* Engine::FindObjectOfType(bool includeInactive) const {
    T* found = nullptr;
    // Walks in hierarchy order and stops at the first match.
    auto visit = [&](auto& self, GameObject& g) -> bool {
        if (g.IsDestroyed() || (!includeInactive && !g.ActiveInHierarchy())) return false;
        if (T* t = g.TryGetComponent<T>()) {
            found = t;
            return true;
        }
        for (Transform* child : g.transform.Children())
            if (self(self, child->gameObject)) return true;
        return false;
    };
    for (GameObject* root : persistentScene_.Roots())
        if (visit(visit, *root)) return found;
    for (const auto& scene : scenes_)
        for (GameObject* root : scene->Roots())
            if (visit(visit, *root)) return found;
    return nullptr;
}

template <class T>
std::vector<T*> Engine::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    ForEachObject([&](GameObject& g) {
        for (T* t : g.GetComponents<T>()) out.push_back(t);
    }, includeInactive);
    return out;
}

template <class T>
T& Instantiate(const T& original, Vector3 position, Quaternion rotation, Transform* parent) {
    const GameObject& source = original.gameObject;
    int index = 0;
    for (const auto& c : source.Components()) {
        if (c.get() == &original) break;
        ++index;
    }
    GameObject& copy = Engine::Current().Instantiate(source, position, rotation, parent);
    return static_cast<T&>(*copy.Components()[static_cast<std::size_t>(index)]);
}

} // namespace engine
