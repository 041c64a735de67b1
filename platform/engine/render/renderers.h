#pragma once
// Meshes and renderers. A MeshFilter holds a primitive mesh; colliders added at run time size themselves
// from it. A renderer draws with its shared materials: changing a shared material changes every renderer
// that uses it. GetMaterial() gives the renderer its own copy of the first one, made on first access (or
// on SetMaterial), so changing it changes only this renderer.

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/assets/asset_types.h"
#include "platform/engine/core/component.h"
#include "platform/engine/core/list.h"
#include "platform/engine/core/reflection.h"
#include "platform/engine/math/math.h"

namespace engine {

enum class PrimitiveShape { None, Box, Sphere, Capsule, Cylinder, Plane };

/// An axis-aligned box in the mesh's local space.
struct MeshBounds {
    Vector3 center{0, 0, 0};
    Vector3 size{0, 0, 0}; ///< full extents
};

/// A primitive mesh. `size` reads per shape: Box the full extents; Sphere the diameter in x; Capsule and
/// Cylinder the diameter in x and the full height along local y; Plane the extents in x and z (flat, y up).
class MeshFilter : public Component {
public:
    PrimitiveShape shape = PrimitiveShape::None;
    Vector3 size{1, 1, 1};
    /// The mesh's middle in local space.
    Vector3 center{0, 0, 0};

    float Radius() const { return size.x * 0.5f; }
    /// Capsule and cylinder height (a capsule is never shorter than its diameter).
    float Height() const;
    MeshBounds LocalBounds() const;

    static void Reflect(TypeBuilder<MeshFilter>& t);
};

/// Base of everything drawn with materials.
class Renderer : public Behaviour {
public:
    std::vector<Ref<Material>> sharedMaterials;
    /// -1: not lightmapped.
    int lightmapIndex = -1;
    bool castShadows = true;
    bool receiveShadows = true;

    Renderer() = default;
    /// Own material copies are copied too, so a copied object looks the same and owns its own.
    Renderer(const Renderer& other);

    /// The first shared material, or nullptr.
    Material* SharedMaterial() const;
    /// Replaces the first shared material (and with it any own copy there).
    void SetSharedMaterial(Material* material);
    /// This renderer's own copy of its first material, made on first access; a new default one without.
    Material* GetMaterial();
    /// Makes the first material an own copy of the given one.
    void SetMaterial(Material* material);
    /// Own copies of every slot (made where missing).
    std::vector<Material*> GetMaterials();
    /// Whether the slot holds this renderer's own copy.
    bool OwnsMaterial(int slot) const;

    static void Reflect(TypeBuilder<Renderer>& t);

private:
    Material* OwnCopy(std::size_t slot, const Material* source);
    std::vector<std::unique_ptr<Material>> own_; ///< per slot, the own copy or nullptr
};

/// Draws the object's MeshFilter.
class MeshRenderer : public Renderer {};

/// Draws a model a frontend builds by name ("soldier", "tank", "crate", "gun.rifle", ...) in the object's
/// space, its origin at `center`. Props fill the unit cube (the object's scale sizes them); soldiers,
/// guns and vehicles come at their own size. `variant` picks a look (a soldier's faction, a gun's skin,
/// a level's ground); -1 lets the model read it from the object (an NPC's faction).
class ModelRenderer : public Renderer {
public:
    std::string model;
    int variant = -1;
    Vector3 center{0, 0, 0};
    static void Reflect(TypeBuilder<ModelRenderer>& t);
};

/// A polyline through its positions, in world space unless told otherwise.
class LineRenderer : public Renderer {
public:
    List<Vector3> positions;
    float startWidth = 1;
    float endWidth = 1;
    Color startColor = Color::White;
    Color endColor = Color::White;
    bool useWorldSpace = true;
    bool loop = false;

    int PositionCount() const { return positions.Length(); }
    /// Grows with zero points or drops the last ones.
    void SetPositionCount(int count);
    /// A script error past the end.
    void SetPosition(int index, Vector3 position);
    Vector3 GetPosition(int index) const;
    void SetPositions(const std::vector<Vector3>& points);

    static void Reflect(TypeBuilder<LineRenderer>& t);
};

} // namespace engine
