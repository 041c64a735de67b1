/*
 * Works out the bounds of primitive shapes, manages shared and private materials, and stores line
 * positions. For each slot, sharedMaterials says which material is in use, while own_ holds the
 * renderer's private copy; the slot counts as owned only while both refer to the same object.
 * GetMaterial and GetMaterials copy on first access through OwnCopy and then return the same copy
 * until the slot is pointed elsewhere.
 */
#include "platform/engine/render/renderers.h"

#include <algorithm>

namespace engine {

// --- MeshFilter ------------------------------------------------------------------------------------

float MeshFilter::Height() const {
    // A capsule is never shorter than its diameter, size.x: a size of {2, 1, 2} gives a height of
    // 2.
    return shape == PrimitiveShape::Capsule ? std::max(size.y, size.x) : size.y;
}

MeshBounds MeshFilter::LocalBounds() const {
    switch (shape) {
    case PrimitiveShape::None: return {center, {0, 0, 0}};
    case PrimitiveShape::Box: return {center, size};
    // Round shapes take their width from size.x alone, so a sphere ignores y and z, and capsules
    // and cylinders ignore z.
    case PrimitiveShape::Sphere: return {center, {size.x, size.x, size.x}};
    case PrimitiveShape::Capsule:
    case PrimitiveShape::Cylinder: return {center, {size.x, Height(), size.x}};
    case PrimitiveShape::Plane: return {center, {size.x, 0, size.z}};
    }
    // Reached when shape holds a value with no case above; it is then treated like a box.
    return {center, size};
}

void MeshFilter::Reflect(TypeBuilder<MeshFilter>& t) {
    t.Field("shape", &MeshFilter::shape).Field("size", &MeshFilter::size).Field("center", &MeshFilter::center);
}

void ModelRenderer::Reflect(TypeBuilder<ModelRenderer>& t) {
    t.Field("model", &ModelRenderer::model)
        .Field("variant", &ModelRenderer::variant)
        .Field("center", &ModelRenderer::center);
}

// --- Renderer --------------------------------------------------------------------------------------

Renderer::Renderer(const Renderer& other)
    : Behaviour(other), sharedMaterials(other.sharedMaterials), lightmapIndex(other.lightmapIndex),
      castShadows(other.castShadows), receiveShadows(other.receiveShadows) {
    // The copied slots still refer to the other renderer's private materials, which that renderer
    // frees. Each such slot gets a copy of its own here, while shared materials stay shared.
    for (std::size_t i = 0; i < other.sharedMaterials.size(); ++i)
        if (other.OwnsMaterial(static_cast<int>(i))) OwnCopy(i, other.own_[i].get());
}

Material* Renderer::SharedMaterial() const { return sharedMaterials.empty() ? nullptr : sharedMaterials[0].Get(); }

void Renderer::SetSharedMaterial(Material* material) {
    if (sharedMaterials.empty()) sharedMaterials.emplace_back();
    // A private copy stays in own_[0] but no longer matches the slot, so the next GetMaterial()
    // copies the new material.
    sharedMaterials[0] = material;
}

bool Renderer::OwnsMaterial(int slot) const {
    // The two lists can differ in length: own_ grows only as far as the highest slot copied so
    // far.
    if (slot < 0 || static_cast<std::size_t>(slot) >= sharedMaterials.size() ||
        static_cast<std::size_t>(slot) >= own_.size())
        return false;
    const auto& own = own_[static_cast<std::size_t>(slot)];
    return own && sharedMaterials[static_cast<std::size_t>(slot)].Get() == own.get();
}

Material* Renderer::OwnCopy(std::size_t slot, const Material* source) {
    // The copy is made before the old one is released, because source may be that old one, as in
    // SetMaterial(GetMaterial()).
    auto copy = source ? std::make_unique<Material>(*source) : std::make_unique<Material>();
    copy->SetName((source ? source->Name() : std::string("Default-Material")) + " (Instance)");
    if (own_.size() <= slot) own_.resize(slot + 1);
    if (sharedMaterials.size() <= slot) sharedMaterials.resize(slot + 1);
    // The previous copy goes: references to it read empty, as they would after destroying it.
    own_[slot] = std::move(copy);
    sharedMaterials[slot] = own_[slot].get();
    return own_[slot].get();
}

Material* Renderer::GetMaterial() {
    if (OwnsMaterial(0)) return own_[0].get();
    return OwnCopy(0, SharedMaterial());
}

// Unlike SetSharedMaterial, this stores a copy, so later edits to the passed material do not show
// here. Null gives a fresh default material. Raw pointers to the previous private copy are no
// longer valid afterwards.
void Renderer::SetMaterial(Material* material) { OwnCopy(0, material); }

std::vector<Material*> Renderer::GetMaterials() {
    std::vector<Material*> out;
    // An empty slot is filled with a default material by OwnCopy, so the result holds no null
    // entries.
    for (std::size_t i = 0; i < sharedMaterials.size(); ++i)
        out.push_back(OwnsMaterial(static_cast<int>(i)) ? own_[i].get() : OwnCopy(i, sharedMaterials[i].Get()));
    return out;
}

void Renderer::Reflect(TypeBuilder<Renderer>& t) {
    // The two material setters both act on slot 0: "sharedMaterial" refers to the given material,
    // "material" copies it.
    t.Field("sharedMaterials", &Renderer::sharedMaterials)
        .Field("lightmapIndex", &Renderer::lightmapIndex)
        .Field("castShadows", &Renderer::castShadows)
        .Field("receiveShadows", &Renderer::receiveShadows)
        .Setter<Material*>("sharedMaterial", [](Renderer& r, Material* m) { r.SetSharedMaterial(m); })
        .Setter<Material*>("material", [](Renderer& r, Material* m) { r.SetMaterial(m); });
}

// --- LineRenderer ----------------------------------------------------------------------------------

void LineRenderer::SetPositionCount(int count) { positions.resize(static_cast<std::size_t>(std::max(count, 0))); }
void LineRenderer::SetPosition(int index, Vector3 position) { positions[index] = position; }
Vector3 LineRenderer::GetPosition(int index) const { return positions[index]; }
// Replaces the whole list, so the count becomes points.size() without a call to SetPositionCount.
void LineRenderer::SetPositions(const std::vector<Vector3>& points) { positions.Items() = points; }

void LineRenderer::Reflect(TypeBuilder<LineRenderer>& t) {
    t.Field("positions", &LineRenderer::positions)
        .Field("startWidth", &LineRenderer::startWidth)
        .Field("endWidth", &LineRenderer::endWidth)
        .Field("startColor", &LineRenderer::startColor)
        .Field("endColor", &LineRenderer::endColor)
        .Field("useWorldSpace", &LineRenderer::useWorldSpace)
        .Field("loop", &LineRenderer::loop)
        .Setter<int>("positionCount", [](LineRenderer& l, int n) { l.SetPositionCount(n); });
}

} // namespace engine
