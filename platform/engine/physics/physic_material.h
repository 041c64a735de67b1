#pragma once
// PhysicMaterial: how a surface slides and bounces, shared by the colliders that reference it.

#include <string>

#include "platform/engine/assets/asset.h"

namespace engine {

template <class T> class TypeBuilder;

/// How the values of two touching surfaces combine. When the two differ, the higher one in the order
/// Average < Minimum < Multiply < Maximum decides.
enum class PhysicMaterialCombine { Average = 0, Multiply = 1, Minimum = 2, Maximum = 3 };

/// A surface asset, declared in data or created in code; colliders without one use the defaults below.
/// Keep it alive as long as colliders reference it (they hold a Ref, which reads empty once it is gone).
class PhysicMaterial final : public Asset {
public:
    explicit PhysicMaterial(std::string name = "PhysicMaterial") : Asset(std::move(name)) {}

    /// Friction while sliding; Bullet has one coefficient per contact, so this is the one used.
    float dynamicFriction = 0.6f;
    /// Kept for data; the simulation uses dynamicFriction.
    float staticFriction = 0.6f;
    /// 0 keeps no energy in a bounce, 1 keeps all of it.
    float bounciness = 0.0f;
    PhysicMaterialCombine frictionCombine = PhysicMaterialCombine::Average;
    PhysicMaterialCombine bounceCombine = PhysicMaterialCombine::Average;

    static void Reflect(TypeBuilder<PhysicMaterial>& t);
};

} // namespace engine
