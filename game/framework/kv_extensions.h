#pragma once
// Kv_Extensions: the framework's general toolbox on scene objects, vectors, angles, arrays and lists.
// Arrays are std::vector values; lists are shared (a list is a reference, as designers' lists are), so
// vCopy can hand back the very list it was given. An absent array or list is a null pointer.

#include <cmath>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/list.h"
#include "platform/engine/core/script_error.h"
#include "platform/engine/math/math.h"

namespace engine {
class BoxCollider;
}

namespace Kv {

template <class T>
using Kv_List = std::shared_ptr<engine::List<T>>;

class Kv_Extensions {
public:
    /// The object's layer, then every descendant's, depth first in child order.
    static void SetLayerRecursively(engine::GameObject& object, int layer);
    /// Whether bit (layer mod 32) of the mask is set.
    static bool ContainsLayer(int mask, int layer);
    /// Each direct child activated or deactivated; grandchildren keep their own flag.
    static void SetActiveChildren(engine::GameObject& object, bool value);
    /// `me` when it has the name, else the first match depth first in child order; nullptr when none.
    static engine::Transform* FindChildByNameRecursive(engine::Transform& me, std::string_view name);
    /// Whether the first object under `me` named like `target` is `target` itself.
    static bool isChild(engine::Transform& me, const engine::Transform* target);
    /// Each component above 180 loses 360 once, each below -180 gains 360 once.
    static engine::Vector3 NormalizeAngle(engine::Vector3 eulerAngle);
    static engine::Vector3 Difference(engine::Vector3 vector, engine::Vector3 otherVector) {
        return otherVector - vector;
    }
    /// Brought into [-360, 360] by whole turns, then clamped to [min, max] (min wins when min > max).
    static float ClampAngle(float angle, float min, float max);
    /// The collider's size scaled by its placement's world scale.
    static engine::Vector3 BoxSize(const engine::BoxCollider& collider);

    /// a's elements, then b's; an absent b is a script error.
    template <class T>
    static std::vector<T> Append(const std::vector<T>& a, const std::vector<T>* b) {
        if (!b) engine::ThrowScriptError("The appended object cannot be null");
        std::vector<T> out;
        out.reserve(a.size() + b->size());
        out.insert(out.end(), a.begin(), a.end());
        out.insert(out.end(), b->begin(), b->end());
        return out;
    }
    /// Absent stays absent; an empty list comes back itself; otherwise a new list, same order.
    template <class T>
    static Kv_List<T> vCopy(const Kv_List<T>& list) {
        if (!list || list->empty()) return list;
        return std::make_shared<engine::List<T>>(list->Items());
    }
    /// A new list of the array's elements; an empty list for an absent or empty array.
    template <class T>
    static Kv_List<T> vToList(const std::vector<T>* array) {
        auto out = std::make_shared<engine::List<T>>();
        if (array) out->Items() = *array;
        return out;
    }
    template <class T>
    static std::vector<T> vToArray(const engine::List<T>& list) {
        return list.Items();
    }
};

} // namespace Kv
