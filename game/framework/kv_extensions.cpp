/*
 * Implements the toolbox's helpers for scene hierarchies, layer masks, angles and box sizes; none
 * keeps state between calls.
 */
#include "game/framework/kv_extensions.h"

#include "platform/engine/physics/collider.h"

namespace Kv {

void Kv_Extensions::SetLayerRecursively(engine::GameObject& object, int layer) {
    object.SetLayer(layer);
    for (engine::Transform* child : object.transform.Children()) SetLayerRecursively(child->gameObject, layer);
}

// Setting a bit that is already set changes nothing: mask 5 with layer 2 gives 5 | 4 = 5, so true;
// layer 1 gives 5 | 2 = 7, so false.
bool Kv_Extensions::ContainsLayer(int mask, int layer) {
    // A shift counts modulo 32, negative layers included.
    const auto bit = static_cast<std::uint32_t>(1) << (static_cast<std::uint32_t>(layer) & 31u);
    const auto m = static_cast<std::uint32_t>(mask);
    return m == (m | bit);
}

void Kv_Extensions::SetActiveChildren(engine::GameObject& object, bool value) {
    // A copy: activation callbacks may reorder or add children.
    const std::vector<engine::Transform*> children = object.transform.Children();
    for (engine::Transform* child : children) child->gameObject.SetActive(value);
}

engine::Transform* Kv_Extensions::FindChildByNameRecursive(engine::Transform& me, std::string_view name) {
    if (me.gameObject.Name() == name) return &me;
    for (engine::Transform* child : me.Children())
        if (engine::Transform* found = FindChildByNameRecursive(*child, name)) return found;
    return nullptr;
}

// The search starts at `me`, so a target that is `me` itself counts too.
bool Kv_Extensions::isChild(engine::Transform& me, const engine::Transform* target) {
    if (!target) return false;
    return FindChildByNameRecursive(me, target->gameObject.Name()) == target;
}

// One turn at most per component: 270 becomes -90, 180 stays, and 900 becomes 540.
engine::Vector3 Kv_Extensions::NormalizeAngle(engine::Vector3 eulerAngle) {
    for (int i = 0; i < 3; ++i) {
        if (eulerAngle[i] > 180) eulerAngle[i] -= 360;
        else if (eulerAngle[i] < -180) eulerAngle[i] += 360;
    }
    return eulerAngle;
}

float Kv_Extensions::ClampAngle(float angle, float min, float max) {
    // Infinities skip the turns, which could never bring them into range, and end at min or max;
    // NaN fails both comparisons below and comes back as it is. With limits -60 and 60, -400 turns
    // to -40 and is returned.
    if (std::isfinite(angle)) {
        // Far-off angles drop whole turns at once, so a huge value cannot spin the loop forever.
        if (std::fabs(angle) > 3600.0f) angle = std::fmod(angle, 360.0f);
        while (angle < -360.0f) angle += 360.0f;
        while (angle > 360.0f) angle -= 360.0f;
    }
    if (angle < min) return min;
    if (angle > max) return max;
    return angle;
}

engine::Vector3 Kv_Extensions::BoxSize(const engine::BoxCollider& collider) {
    return collider.size * collider.transform.LossyScale();
}

} // namespace Kv
