/*
 * Describes the physics enums, the material asset and the collider and body components to the type
 * registry, so that they can be found and set by name. RegisterPhysicsTypes drives it: enums
 * first, then the material, then the components. Each component goes through Add, which registers
 * the type with its base and hands a builder for the new entry to the matching reflect function.
 * The three shapes name Collider as their base and list only their own fields.
 */
#include "platform/engine/physics/physics_types.h"

#include "platform/engine/assets/asset.h"
#include "platform/engine/core/reflection.h"
#include "platform/engine/physics/physics.h"

namespace engine {

void PhysicMaterial::Reflect(TypeBuilder<PhysicMaterial>& t) {
    t.Field("dynamicFriction", &PhysicMaterial::dynamicFriction)
        .Field("staticFriction", &PhysicMaterial::staticFriction)
        .Field("bounciness", &PhysicMaterial::bounciness)
        .Field("frictionCombine", &PhysicMaterial::frictionCombine)
        .Field("bounceCombine", &PhysicMaterial::bounceCombine);
}

namespace {

void ReflectCollider(TypeBuilder<Collider>& t) {
    t.Field("isTrigger", &Collider::isTrigger).Field("material", &Collider::material);
}
void ReflectBox(TypeBuilder<BoxCollider>& t) {
    t.Field("center", &BoxCollider::center).Field("size", &BoxCollider::size);
}
void ReflectSphere(TypeBuilder<SphereCollider>& t) {
    t.Field("center", &SphereCollider::center).Field("radius", &SphereCollider::radius);
}
void ReflectCapsule(TypeBuilder<CapsuleCollider>& t) {
    t.Field("center", &CapsuleCollider::center)
        .Field("radius", &CapsuleCollider::radius)
        .Field("height", &CapsuleCollider::height)
        .Field("direction", &CapsuleCollider::direction);
}
// Plain members can be written directly because PollBody compares them with the body's record
// before a step. Velocities, forces and sleep act on the simulated body, so they go through the
// component's methods.
void ReflectRigidbody(TypeBuilder<Rigidbody>& t) {
    t.Field("mass", &Rigidbody::mass)
        .Field("drag", &Rigidbody::drag)
        .Field("angularDrag", &Rigidbody::angularDrag)
        .Field("useGravity", &Rigidbody::useGravity)
        .Field("isKinematic", &Rigidbody::isKinematic)
        .Field("sleepThreshold", &Rigidbody::sleepThreshold)
        .Setter<Vector3>("velocity", [](Rigidbody& r, Vector3 v) { r.SetVelocity(v); })
        .Setter<Vector3>("angularVelocity", [](Rigidbody& r, Vector3 v) { r.SetAngularVelocity(v); })
        .Setter<Vector3>("AddForce", [](Rigidbody& r, Vector3 f) { r.AddForce(f); })
        .Setter<Vector3>("AddTorque", [](Rigidbody& r, Vector3 f) { r.AddTorque(f); })
        .Action("WakeUp", [](Rigidbody& r) { r.WakeUp(); })
        .Action("Sleep", [](Rigidbody& r) { r.Sleep(); });
}

template <class T, class Base> void Add(std::string name, void (*reflect)(TypeBuilder<T>&)) {
    TypeBuilder<T> builder(TypeRegistry::Get().Register<T, Base>(std::move(name)));
    reflect(builder);
}

} // namespace

void RegisterPhysicsTypes() {
    auto& r = TypeRegistry::Get();
    // The numbers are spelled out because they are not consecutive: Acceleration is 5, not 3.
    r.RegisterEnum<ForceMode>("ForceMode",
                              {{"Force", 0}, {"Impulse", 1}, {"VelocityChange", 2}, {"Acceleration", 5}});
    r.RegisterEnum<PhysicMaterialCombine>("PhysicMaterialCombine",
                                          {{"Average", 0}, {"Multiply", 1}, {"Minimum", 2}, {"Maximum", 3}});
    // These numbers repeat those of the enum in physics.h, so the two have to change together.
    r.RegisterEnum<QueryTriggerInteraction>("QueryTriggerInteraction",
                                            {{"UseGlobal", 0}, {"Ignore", 1}, {"Collide", 2}});
    RegisterAssetType<PhysicMaterial>("PhysicMaterial");
    Add<Collider, Behaviour>("Collider", ReflectCollider);
    Add<BoxCollider, Collider>("BoxCollider", ReflectBox);
    Add<SphereCollider, Collider>("SphereCollider", ReflectSphere);
    Add<CapsuleCollider, Collider>("CapsuleCollider", ReflectCapsule);
    Add<Rigidbody, Component>("Rigidbody", ReflectRigidbody);
}

} // namespace engine
