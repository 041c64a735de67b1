#pragma once
// The gunner's aim on a mounted gun (the helicopter's door gun, the humvee's roof gun): the look axes of
// the touch controls turn the gun about its mount, within its arcs. The gun's own Weapon reads the fire
// button, so aiming and firing need no on-foot component.

#include "game/framework/kv_behaviour.h"
#include "platform/engine/core/reflection.h"

class MountedGunAim : public Kv::Kv_Behaviour {
public:
    /// Degrees per unit of the look axes.
    float sensitivity = 1;
    /// Arcs about the mount's rest direction, degrees: yaw to the right and pitch upward are positive.
    float minYaw = -90, maxYaw = 90;
    float minPitch = -60, maxPitch = 20;
    /// Where the gun points now, relative to its mount.
    float yaw = 0, pitch = 0;

    void Update() override;

    static void Reflect(engine::TypeBuilder<MountedGunAim>& t);

private:
    void Apply();
};
