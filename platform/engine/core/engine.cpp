#include "platform/engine/core/engine.h"
// The frame loop: the clock, the phases in the order of docs/architecture.md ("One frame"), the systems.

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
constexpr std::size_t kSmoothFrames = 8;
constexpr std::size_t kFrameRoom = 256;
} // namespace

Engine::Engine() : previous_(CurrentEngine()) {
    CurrentEngine() = this;
    persistentScene_.name_ = "DontDestroyOnLoad";
    persistentScene_.persistent_ = true;
    persistentScene_.loaded_ = true;
    recentDeltas_.reserve(kSmoothFrames);
    // Room for a busy frame's deaths and debris, so a fight's first big frame does not grow them.
    pendingStarts_.reserve(kFrameRoom);
    destroyedObjects_.reserve(kFrameRoom);
    destroyedComponents_.reserve(kFrameRoom);
    delayedDestroys_.reserve(kFrameRoom);
    spareComponents_.reserve(kFrameRoom);
    spareObjects_.reserve(kFrameRoom);
    spareFreed_.reserve(kFrameRoom);
}

Engine::~Engine() {
    // Routines first: their frames may hold references into objects.
    scheduler_.Clear();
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
    // A dynamic_cast of null gives null, so a missing owner falls through to the bare callback
    // name. A component yields text such as: message (in Door.Update on "Root/Door").
    if (auto c = dynamic_cast<const Component*>(where))
        place = fmt::format("{}.{} on \"{}\"", c->Type().name, callback, c->gameObject.Path());
    else if (auto g = dynamic_cast<const GameObject*>(where))
        place = fmt::format("GameObject.{} on \"{}\"", callback, g->Path());
    else
        place = std::string(callback);
    Log::Error(fmt::format("{} (in {})", what, place));
}

void Engine::AddSystem(EngineSystem* system) {
    // A system is listed once, however often it is added, so it is not stepped twice. The engine
    // does not own it: remove it before it is destroyed.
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
    RunPhase(updateList_, &Component::Update, "Update");
    RunDelayedDestroys();
    scheduler_.RunInvokes();
    scheduler_.RunRoutines();
    RunPhase(lateList_, &Component::LateUpdate, "LateUpdate");
    RunPhase(guiList_, &Component::OnGUI, "OnGUI");
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnEndFrame();
    FlushDestroyed();
    PerformSceneLoad();
}

void Engine::StepFrames(int frames, double realDeltaTime) {
    for (int i = 0; i < frames; ++i) Step(realDeltaTime);
}

void Engine::StepSeconds(double gameSeconds, double realDeltaTime, int maxFrames) {
    // The slack keeps a tiny rounding shortfall from costing one more frame. With deltas of 0.25
    // at normal speed, one second takes four steps. With a time scale of 0 the clock stands still,
    // and maxFrames is what ends the loop.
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
    // An insertion sort: stable like std::stable_sort without its buffer (a death or a spawn rebuilds
    // the order mid-fight), and nearly free on lists where almost every order is the default.
    for (auto* list : {&updateList_, &lateList_, &fixedList_, &guiList_}) {
        for (std::size_t i = 1; i < list->size(); ++i) {
            Component* c = (*list)[i];
            std::size_t j = i;
            for (; j > 0 && byOrder(c, (*list)[j - 1]); --j)
                (*list)[j] = (*list)[j - 1];
            (*list)[j] = c;
        }
    }
}

// The loop makes every per-frame call of every component. Where the linker happened to place it moved
// BM_UpdateDispatch by a tenth (same machine code, other neighbours); a cache line of its own keeps it put.
__attribute__((aligned(64))) void Engine::RunPhase(std::vector<Component*>& list, void (Component::*fn)(),
                                                   std::string_view name) {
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
        RunPhase(fixedList_, &Component::FixedUpdate, "FixedUpdate");
        for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnPhysicsStep(c.fixedDeltaTime);
        c.inFixedStep = false;
        RunPendingStarts();
    }
}

} // namespace engine
