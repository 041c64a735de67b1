#pragma once
// AutoAimOnTarget: an aim lock. Once a scan has found marked enemies (AutoAimTarget) around it, it turns
// its lock objects toward the current one every frame and steps through the list as NPCs die, through the
// first-person kit's NPC observer hook. AutoAimTarget is the empty marker on an NPC's collider object.

#include <vector>

#include "game/framework/kv_behaviour.h"
#include "platform/engine/core/list.h"
#include "platform/engine/core/reflection.h"
#include "platform/engine/physics/physics.h"
#include "platform/kits/fps/hooks.h"

/// Marks the collider object of an NPC that auto-aim may lock on.
class AutoAimTarget : public Kv::Kv_Behaviour {
public:
    static void Reflect(engine::TypeBuilder<AutoAimTarget>&) {}
};

class AutoAimOnTarget : public Kv::Kv_Behaviour, public kits::fps::NpcObserver {
public:
    /// Turned toward the current target every frame while the lock is on.
    engine::List<engine::Ref<engine::GameObject>> LockObjects;
    /// Place of the current target in AimTargets.
    int Index = 0;
    /// Targets found by the last scan.
    int TotalObjects = 0;
    int EnemyLayers = engine::Physics::AllLayers;
    float AutoLockRadius = 5;
    /// Only draws the scan sphere in the level editor.
    bool DebugShowRadius = false;
    bool DoAutoAim = false;
    engine::List<engine::Ref<engine::Transform>> AimTargets;
    /// What the last scan overlapped.
    engine::List<engine::Ref<engine::Collider>> enemies;
    /// Declared for designers; nothing reads them.
    float Speed = 0;
    engine::Ref<engine::Transform> Target;

    /// The kit's observer list is process-wide: leave it also when the engine frees this without callbacks.
    ~AutoAimOnTarget() override;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    /// Rebuilds the target list from a sphere one metre above this object.
    void ScanTargets();
    /// The delayed step one second after an NPC died while locked: the next place in the list.
    void NextTarget();

    // The kit's NPC observer.
    void NpcDied(kits::fps::CharacterDamage& receiver) override;

    static void Reflect(engine::TypeBuilder<AutoAimOnTarget>& t);

private:
    std::vector<engine::Collider*> found_;
};
