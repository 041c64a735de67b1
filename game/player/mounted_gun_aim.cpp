/*
 * Adds the look axes to yaw and pitch each frame, limits both to their arcs and writes them as a
 * local rotation, so the arcs turn with the mount.
 */
#include "game/player/mounted_gun_aim.h"

#include "platform/engine/core/game_object.h"
#include "platform/engine/math/math.h"
#include "platform/kits/touch/touch_controls.h"

void MountedGunAim::Update() {
    yaw += kits::touch::TouchControls::GetAxis("Mouse X") * sensitivity;
    pitch += kits::touch::TouchControls::GetAxis("Mouse Y") * sensitivity;
    Apply();
}

void MountedGunAim::Apply() {
    // Yaw is folded to within half a turn before clamping: 350 becomes -10 and stays inside -90 to
    // 90, where clamping alone would give 90.
    yaw = engine::Clamp(engine::DeltaAngle(0, yaw), minYaw, maxYaw);
    pitch = engine::Clamp(pitch, minPitch, maxPitch);
    // Pitching up is a negative turn about the gun's right axis.
    transform.SetLocalRotation(engine::Euler(-pitch, yaw, 0));
}

void MountedGunAim::Reflect(engine::TypeBuilder<MountedGunAim>& t) {
    t.Field("sensitivity", &MountedGunAim::sensitivity)
        .Field("minYaw", &MountedGunAim::minYaw)
        .Field("maxYaw", &MountedGunAim::maxYaw)
        .Field("minPitch", &MountedGunAim::minPitch)
        .Field("maxPitch", &MountedGunAim::maxPitch)
        .Field("yaw", &MountedGunAim::yaw)
        .Field("pitch", &MountedGunAim::pitch);
}
