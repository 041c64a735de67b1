#pragma once
// Transform: every scene object's placement and its place in the hierarchy.

#include <string_view>
#include <vector>

#include "platform/engine/core/component.h"
#include "platform/engine/math/math.h"

namespace engine {

enum class Space { Self, World };

class Transform final : public Component {
public:
    // Local placement, relative to the parent.
    Vector3 LocalPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 p);
    Quaternion LocalRotation() const { return localRotation_; }
    void SetLocalRotation(Quaternion q);
    Vector3 LocalEulerAngles() const { return ToEuler(localRotation_); }
    void SetLocalEulerAngles(Vector3 degrees) { SetLocalRotation(Euler(degrees)); }
    Vector3 LocalScale() const { return localScale_; }
    void SetLocalScale(Vector3 s);

    // World placement.
    Vector3 Position() const;
    void SetPosition(Vector3 p);
    Quaternion Rotation() const;
    void SetRotation(Quaternion q);
    Vector3 EulerAngles() const { return ToEuler(Rotation()); }
    void SetEulerAngles(Vector3 degrees) { SetRotation(Euler(degrees)); }
    void SetPositionAndRotation(Vector3 p, Quaternion q);
    /// World scale ignoring shear (the product of the scales up the chain).
    Vector3 LossyScale() const;

    Vector3 Forward() const { return Rotation() * Vector3{0, 0, 1}; }
    Vector3 Right() const { return Rotation() * Vector3{1, 0, 0}; }
    Vector3 Up() const { return Rotation() * Vector3{0, 1, 0}; }
    void SetForward(Vector3 forward) { SetRotation(LookRotation(forward, {0, 1, 0})); }

    Vector3 TransformPoint(Vector3 p) const;
    Vector3 InverseTransformPoint(Vector3 p) const;
    /// Rotation only, ignoring scale.
    Vector3 TransformDirection(Vector3 d) const { return Rotation() * d; }
    Vector3 InverseTransformDirection(Vector3 d) const { return Inverse(Rotation()) * d; }
    /// Rotation and scale, no translation.
    Vector3 TransformVector(Vector3 v) const;
    Vector3 InverseTransformVector(Vector3 v) const;

    void Translate(Vector3 translation, Space relativeTo = Space::Self);
    void Rotate(Vector3 eulerDegrees, Space relativeTo = Space::Self);
    void Rotate(Vector3 axis, float degrees, Space relativeTo = Space::Self);
    void RotateAround(Vector3 point, Vector3 axis, float degrees);
    void LookAt(Vector3 target, Vector3 worldUp = {0, 1, 0});
    void LookAt(const Transform& target, Vector3 worldUp = {0, 1, 0}) { LookAt(target.Position(), worldUp); }

    // Hierarchy.
    Transform* Parent() const { return parent_; }
    /// Keeps the world placement unless told not to. A parent of nullptr makes it a root of its scene.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int ChildCount() const { return static_cast<int>(children_.size()); }
    /// A script error past the end.
    Transform& GetChild(int index) const;
    const std::vector<Transform*>& Children() const { return children_; }
    /// A child by name, or a path of names separated by '/'; nullptr when absent.
    Transform* Find(std::string_view path) const;
    void DetachChildren();
    Transform& Root();
    bool IsChildOf(const Transform& other) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();

    /// Bumped by every change of this placement or of an ancestor's: the physics layer compares it.
    std::uint64_t Version() const;

private:
    friend class GameObject;
    friend class Engine;
    explicit Transform(GameObject& owner);
    Transform(const Transform&) = delete;
    void Touch() { ++localVersion_; }

    Vector3 localPosition_{0, 0, 0};
    Quaternion localRotation_{1, 0, 0, 0};
    Vector3 localScale_{1, 1, 1};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    std::uint64_t localVersion_ = 0;
};

} // namespace engine
