/*
 * Stores each placement relative to the parent and works out world values on request by walking up
 * the chain, so a moved parent needs no update of its children. World setters convert to local
 * values and go through the local setters, which bump the version. SetParent relinks the tree and
 * keeps the parent's child list and the scene's root list in step with parent_.
 */
#include "platform/engine/core/transform.h"

#include <algorithm>
#include <fmt/format.h>

#include "platform/engine/core/engine.h"

namespace engine {

Transform::Transform(GameObject& owner) : Component(owner, *this) {}

void Transform::SetLocalPosition(Vector3 p) {
    localPosition_ = p;
    Touch();
}
void Transform::SetLocalRotation(Quaternion q) {
    // Rotate multiplies onto the stored value, so normalizing here stops rounding errors from
    // piling up.
    localRotation_ = Normalized(q);
    Touch();
}
void Transform::SetLocalScale(Vector3 s) {
    localScale_ = s;
    Touch();
}

Vector3 Transform::Position() const { return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_; }

// Under an unrotated parent at (10, 0, 0) with scale 2, world (14, 0, 0) is stored as local (2, 0,
// 0).
void Transform::SetPosition(Vector3 p) { SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p); }

Quaternion Transform::Rotation() const { return parent_ ? parent_->Rotation() * localRotation_ : localRotation_; }

// World rotation is parent times local, so the parent's inverse must stand on the left.
void Transform::SetRotation(Quaternion q) { SetLocalRotation(parent_ ? Inverse(parent_->Rotation()) * q : q); }

void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
    SetPosition(p);
    SetRotation(q);
}

Vector3 Transform::LossyScale() const { return parent_ ? parent_->LossyScale() * localScale_ : localScale_; }

// Applies scale, then rotation, then offset, and passes the result up. InverseTransformPoint
// undoes these in reverse, starting at the root.
Vector3 Transform::TransformPoint(Vector3 p) const {
    Vector3 inParent = localPosition_ + localRotation_ * (localScale_ * p);
    return parent_ ? parent_->TransformPoint(inParent) : inParent;
}

namespace {
// An axis with scale 0 cannot be undone and gives 0 instead of infinity or NaN: (6, 6, 6) by (2,
// 0, 3) gives (3, 0, 2).
Vector3 SafeDivide(Vector3 v, Vector3 s) {
    return {s.x != 0 ? v.x / s.x : 0, s.y != 0 ? v.y / s.y : 0, s.z != 0 ? v.z / s.z : 0};
}
} // namespace

Vector3 Transform::InverseTransformPoint(Vector3 p) const {
    Vector3 inParent = parent_ ? parent_->InverseTransformPoint(p) : p;
    return SafeDivide(Inverse(localRotation_) * (inParent - localPosition_), localScale_);
}

Vector3 Transform::TransformVector(Vector3 v) const {
    Vector3 inParent = localRotation_ * (localScale_ * v);
    return parent_ ? parent_->TransformVector(inParent) : inParent;
}

Vector3 Transform::InverseTransformVector(Vector3 v) const {
    Vector3 inParent = parent_ ? parent_->InverseTransformVector(v) : v;
    return SafeDivide(Inverse(localRotation_) * inParent, localScale_);
}

// The offset is turned for Self but not scaled, so its length is in world units in both cases.
void Transform::Translate(Vector3 t, Space relativeTo) {
    SetPosition(Position() + (relativeTo == Space::Self ? TransformDirection(t) : t));
}

// Multiplying on the right turns about the object's own axes, on the left about the world's.
void Transform::Rotate(Vector3 eulerDegrees, Space relativeTo) {
    if (relativeTo == Space::Self) SetLocalRotation(localRotation_ * Euler(eulerDegrees));
    else SetRotation(Euler(eulerDegrees) * Rotation());
}

void Transform::Rotate(Vector3 axis, float degrees, Space relativeTo) {
    if (relativeTo == Space::Self) SetLocalRotation(localRotation_ * AngleAxis(degrees, axis));
    else SetRotation(AngleAxis(degrees, axis) * Rotation());
}

// Swings the offset from the point, then turns the object by the same amount. Half a turn about
// the y axis through the origin takes (1, 0, 0) to (-1, 0, 0).
void Transform::RotateAround(Vector3 point, Vector3 axis, float degrees) {
    Quaternion q = AngleAxis(degrees, axis);
    SetPosition(point + q * (Position() - point));
    SetRotation(q * Rotation());
}

void Transform::LookAt(Vector3 target, Vector3 worldUp) {
    Vector3 direction = target - Position();
    // Closer than about 0.000001 units there is no usable direction, so the rotation stays.
    if (SqrLength(direction) < 1e-12f) return;
    SetRotation(LookRotation(direction, worldUp));
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // A loop in the parent chain would make Position, Version and Root run forever. The check
    // comes before any change, so a refused move leaves the tree intact.
    for (Transform* t = parent; t; t = t->parent_)
        if (t == this) ThrowScriptError(fmt::format("\"{}\" cannot become a child of itself", gameObject.Path()));
    // World values depend on parent_, so they must be read before relinking.
    Vector3 position = Position();
    Quaternion rotation = Rotation();
    Vector3 scale = LossyScale();
    bool wasActive = gameObject.ActiveInHierarchy();
    // With own version 2 and old parent 3 this is 5. Under a new parent at 1, the local version
    // becomes 5 + 3 + 1 = 9 and the total 10.
    std::uint64_t oldVersion = Version();

    Scene* scene = gameObject.scene_;
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    } else if (scene) {
        auto& roots = scene->roots_;
        roots.erase(std::remove(roots.begin(), roots.end(), &gameObject), roots.end());
    }
    parent_ = parent;
    // The object goes last among its new siblings, and its whole tree takes the parent's scene.
    // Without a parent it stays in its own scene as a root.
    if (parent_) {
        parent_->children_.push_back(this);
        Engine::SetSceneOfTree(gameObject, parent_->gameObject.scene_);
    } else if (scene) {
        scene->roots_.push_back(&gameObject);
    }
    // Solves for the local values that give the saved world placement: world scale 6 under a
    // parent of 2 becomes 3. The fields are written directly because the version is set once
    // below.
    if (worldPositionStays) {
        localRotation_ = parent_ ? Normalized(Inverse(parent_->Rotation()) * rotation) : rotation;
        localPosition_ = parent_ ? parent_->InverseTransformPoint(position) : position;
        localScale_ = parent_ ? SafeDivide(scale, parent_->LossyScale()) : scale;
    }
    // Versions only grow, so whoever compares them sees the move.
    localVersion_ = oldVersion + Version() + 1;
    if (Engine::HasCurrent()) Engine::Current().Reparented(gameObject, wasActive);
}

Transform& Transform::GetChild(int index) const {
    if (index < 0 || index >= ChildCount())
        ThrowScriptError(fmt::format("child {} of \"{}\" does not exist ({} children)", index, gameObject.Path(),
                                     ChildCount()));
    return *children_[static_cast<std::size_t>(index)];
}

// An empty path returns this transform. Among equal names the first child wins and there is no
// going back: "a/b" looks only inside the first "a".
Transform* Transform::Find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty()) {
        std::size_t slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* child : at->children_)
            if (!child->gameObject.IsDestroyed() && child->gameObject.Name() == name) {
                next = child;
                break;
            }
        if (!next) return nullptr;
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(at);
}

// SetParent removes the child from children_, which is what ends the loop. Children A, B, C are
// detached in the order C, B, A.
void Transform::DetachChildren() {
    while (!children_.empty()) children_.back()->SetParent(nullptr, true);
}

Transform& Transform::Root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

// A transform counts as a child of itself.
bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

int Transform::GetSiblingIndex() const {
    const auto* list = parent_ ? &parent_->children_ : nullptr;
    if (list) return static_cast<int>(std::find(list->begin(), list->end(), this) - list->begin());
    if (Scene* s = gameObject.scene_) {
        const auto& roots = s->roots_;
        return static_cast<int>(std::find(roots.begin(), roots.end(), &gameObject) - roots.begin());
    }
    return 0;
}

// The index applies to the list after the item is taken out: moving A to 2 in A, B, C gives B, C,
// A. Larger values are clamped to the end, which SetAsLastSibling relies on.
void Transform::SetSiblingIndex(int index) {
    auto move = [&](auto& list, auto item) {
        auto it = std::find(list.begin(), list.end(), item);
        if (it == list.end()) return;
        list.erase(it);
        std::size_t at = static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(list.size())));
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), item);
    };
    if (parent_) move(parent_->children_, this);
    else if (Scene* s = gameObject.scene_) move(s->roots_, &gameObject);
    if (Engine::HasCurrent()) Engine::Current().OnHierarchyChanged();
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

// Summing up the chain lets one change in an ancestor show in all its descendants without visiting
// them.
std::uint64_t Transform::Version() const { return localVersion_ + (parent_ ? parent_->Version() : 0); }

} // namespace engine
