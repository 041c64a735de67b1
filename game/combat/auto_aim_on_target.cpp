#include "game/combat/auto_aim_on_target.h"

#include <algorithm>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/kits/fps/npc.h"

namespace {
/// Seconds after a death before the lock moves on.
constexpr float kStepDelay = 1;
constexpr std::size_t kScanRoom = 256;
} // namespace

AutoAimOnTarget::~AutoAimOnTarget() {
    kits::fps::FpsHooks::RemoveNpcObserver(this);
}

void AutoAimOnTarget::OnEnable() {
    kits::fps::FpsHooks::AddNpcObserver(this);
    // Each death rescans: room for a level's worth of hit zones so a scan mid-fight allocates nothing.
    found_.reserve(kScanRoom);
    enemies.Items().reserve(kScanRoom);
    AimTargets.Items().reserve(kScanRoom);
}

void AutoAimOnTarget::OnDisable() {
    kits::fps::FpsHooks::RemoveNpcObserver(this);
}

void AutoAimOnTarget::Update() {
    if (!DoAutoAim) return;
    // Past the end or a target that is gone ends the frame's step with its one error line.
    const engine::Vector3 aim = AimTargets[Index]->Position();
    for (const auto& object : LockObjects)
        object->transform.LookAt(aim, engine::Vector3{0, 1, 0});
}

void AutoAimOnTarget::ScanTargets() {
    Index = 0;
    AimTargets.Items().clear();
    engine::Physics::OverlapSphereNonAlloc(transform.Position() + engine::Vector3{0, 1, 0}, AutoLockRadius,
                                           found_, EnemyLayers);
    auto& kept = enemies.Items();
    kept.clear();
    for (engine::Collider* collider : found_) {
        kept.emplace_back(collider);
        if (!collider->gameObject.TryGetComponent<AutoAimTarget>()) continue;
        engine::Ref<engine::Transform> placement(&collider->transform);
        auto& list = AimTargets.Items();
        if (std::find(list.begin(), list.end(), placement) == list.end()) list.push_back(placement);
    }
    DoAutoAim = !AimTargets.empty();
    TotalObjects = AimTargets.Length();
}

void AutoAimOnTarget::NextTarget() {
    // Two deaths within the delay each schedule a step; the second must not run past the list, or
    // every later frame would read beyond it. At the end the lock goes idle and the next death rescans.
    if (Index + 1 < AimTargets.Length())
        ++Index;
    else
        DoAutoAim = false;
}

void AutoAimOnTarget::NpcDied(kits::fps::CharacterDamage& receiver) {
    // Called from inside the kit's damage step: a fault here ends only this observer's part.
    engine::Engine::Contain(this, "NpcDied", [&] {
        if (auto marker = receiver.gameObject.GetComponentInChildren<AutoAimTarget>(true))
            engine::Destroy(*marker);
        if (DoAutoAim) {
            if (Index < TotalObjects - 1)
                Invoke("NextTarget", kStepDelay);
            else
                DoAutoAim = false;
        } else {
            ScanTargets();
        }
    });
}

void AutoAimOnTarget::Reflect(engine::TypeBuilder<AutoAimOnTarget>& t) {
    t.Field("LockObjects", &AutoAimOnTarget::LockObjects)
        .Field("Index", &AutoAimOnTarget::Index)
        .Field("TotalObjects", &AutoAimOnTarget::TotalObjects)
        .Field("EnemyLayers", &AutoAimOnTarget::EnemyLayers)
        .Field("AutoLockRadius", &AutoAimOnTarget::AutoLockRadius)
        .Field("DebugShowRadius", &AutoAimOnTarget::DebugShowRadius)
        .Field("DoAutoAim", &AutoAimOnTarget::DoAutoAim)
        .Field("AimTargets", &AutoAimOnTarget::AimTargets)
        .Field("enemies", &AutoAimOnTarget::enemies)
        .Field("Speed", &AutoAimOnTarget::Speed)
        .Field("Target", &AutoAimOnTarget::Target)
        .Method("ScanTargets", &AutoAimOnTarget::ScanTargets)
        .Method("NextTarget", &AutoAimOnTarget::NextTarget);
}
