#include "app/window/interface_walk.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/engine/core/engine.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/renderers.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/selectables.h"

namespace frontend {

using engine::Color;
using engine::GameObject;

namespace {

Color Times(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// The nearest canvas at or above the object; nullptr outside every canvas.
const engine::Canvas* CanvasOf(const GameObject& g) {
    for (const engine::Transform* t = &g.transform; t; t = t->Parent())
        if (auto* c = t->gameObject.TryGetComponent<engine::Canvas>()) return c;
    return nullptr;
}

// Every canvas up the chain must be enabled: a disabled one hides its subtree, nested ones included.
bool CanvasesEnabled(const GameObject& g) {
    for (const engine::Transform* t = &g.transform; t; t = t->Parent())
        if (auto* c = t->gameObject.TryGetComponent<engine::Canvas>(); c && !c->Enabled()) return false;
    return true;
}

// With y up, r.y is the lower edge, so the top edge is y + height: on a screen 1080 high, a rect
// at y 100 with height 50 starts at 1080 - 150 = 930.
engine::Rect TopDown(engine::Rect r, float screenHeight) {
    return {r.x, screenHeight - (r.y + r.height), r.width, r.height};
}

// The z turn of a rect's rotation, clockwise on screen (y down) for a turn counter-clockwise in y up.
float ScreenRotation(const engine::Quaternion& q) {
    // A pure z turn of 90 degrees has w and z of about 0.71, which gives atan2(1, 0), or 90
    // degrees, and returns -90. The painter rotates clockwise for positive angles, so the turn
    // appears counter-clockwise again.
    const float z = std::atan2(2 * (q.w * q.z + q.x * q.y), 1 - 2 * (q.y * q.y + q.z * q.z));
    return -z * engine::Rad2Deg;
}

// Dimmed when it is some button's graphic and that button cannot be operated.
bool Dimmed(const GameObject& g, const engine::Image* image) {
    // A selectable without a target graphic dims every image on its object; one with a target dims
    // just that image. The search covers the components of g itself, not those of its parents.
    for (const auto& component : g.Components())
        if (auto* s = dynamic_cast<const engine::Selectable*>(component.get()))
            if ((!s->targetGraphic.Get() || s->targetGraphic.Get() == image) && !s->IsInteractable())
                return true;
    return false;
}

// Something under a 3-D object shows: an enabled mesh or model renderer of an active object.
bool ShowsRenderer(const engine::Transform& t) {
    const GameObject& g = t.gameObject;
    if (!g.ActiveInHierarchy()) return false;
    if (auto* r = g.TryGetComponent<engine::MeshRenderer>(); r && r->Enabled()) return true;
    if (auto* r = g.TryGetComponent<engine::ModelRenderer>(); r && r->Enabled()) return true;
    for (const engine::Transform* child : t.Children())
        if (ShowsRenderer(*child)) return true;
    return false;
}

// Pairs a canvas order with a position in the item list, so the sort moves small records instead
// of whole items with their strings.
struct Keyed {
    int order;
    std::size_t index;
};

} // namespace

void WalkInterface(float screenHeight, std::vector<UiItem>& out) {
    std::size_t used = 0;
    static thread_local std::vector<int> orders;
    orders.clear();
    auto next = [&]() -> UiItem& {
        if (used == out.size()) out.emplace_back();
        UiItem& item = out[used++];
        std::string keep = std::move(item.text); // its storage, so steady frames do not allocate
        item = UiItem{};
        item.text = std::move(keep);
        item.text.clear();
        return item;
    };
    const engine::Camera* camera = engine::Camera::Main();

    auto visit = [&](GameObject& g) {
        if (auto* mesh = g.TryGetComponent<engine::TextMesh>(); mesh && camera && !mesh->text.empty()) {
            const engine::Vector3 s = camera->WorldToScreenPoint(g.transform.Position());
            if (s.z > 0) {
                UiItem& item = next();
                item.kind = UiItemKind::WorldText;
                item.rect = {s.x, screenHeight - s.y, 0, 0};
                item.text = mesh->text;
                item.fontSize = mesh->fontSize > 0 ? mesh->fontSize : 14;
                item.color = mesh->color;
                item.alignment = engine::TextAnchor::MiddleCenter;
                item.object = &g;
                orders.push_back(std::numeric_limits<int>::min()); // under every canvas
            }
        }
        auto* rt = g.TryGetComponent<engine::RectTransform>();
        if (!rt) return;
        const engine::Canvas* canvas = CanvasOf(g);
        if (!canvas || !CanvasesEnabled(g)) return;
        const float alpha = engine::CanvasGroup::AlphaOf(g);
        if (alpha <= 0) return;
        engine::Rect rect = TopDown(rt->ScreenRect(), screenHeight);
        // A tween's move of the object itself (a lesson pointer's bob) shows in the drawing; hit testing
        // keeps the laid-out rect, as it does with the rotation.
        if (const engine::Vector3 moved = g.transform.LocalPosition(); moved.x != 0 || moved.y != 0) {
            const float scale = canvas->ScaleFactor();
            rect.x += moved.x * scale;
            rect.y -= moved.y * scale;
        }
        const float rotation = ScreenRotation(rt->rotation);

        for (const auto& component : g.Components()) {
            if (auto* image = dynamic_cast<const engine::Image*>(component.get())) {
                if (!image->Enabled()) continue;
                Color c = image->color;
                std::uint32_t icon = 0;
                std::string_view gun, picture;
                engine::Vector4 uv{0, 0, 1, 1};
                Color tint = c;
                Color iconColor = engine::Color::White;
                if (const engine::Sprite* sprite = image->sprite.Get()) {
                    c = Times(c, sprite->color);
                    tint = c;
                    if (const engine::Texture* t = sprite->texture.Get()) {
                        c = Times(c, t->color);
                        picture = t->file;
                        if (sprite->rect.z > 0 && sprite->rect.w > 0 && t->width > 0 && t->height > 0) {
                            const float w = static_cast<float>(t->width), h = static_cast<float>(t->height);
                            // The sprite's rect counts rows from the bottom, the picture's from the top.
                            uv = {sprite->rect.x / w, 1 - (sprite->rect.y + sprite->rect.w) / h,
                                  (sprite->rect.x + sprite->rect.z) / w, 1 - sprite->rect.y / h};
                        }
                    }
                    if (std::string_view(sprite->icon).substr(0, 4) == "gun.") {
                        gun = std::string_view(sprite->icon).substr(4);
                        iconColor = Times(image->color, sprite->iconColor);
                    } else if (!sprite->icon.empty()) {
                        icon = static_cast<std::uint32_t>(std::strtoul(sprite->icon.c_str(), nullptr, 16));
                        iconColor = Times(image->color, sprite->iconColor);
                    }
                }
                if (Dimmed(g, image)) {
                    c = Times(c, kDisabledTint);
                    tint = Times(tint, kDisabledTint);
                }
                c.a *= alpha;
                tint.a *= alpha;
                UiItem& item = next();
                item.kind = UiItemKind::Image;
                item.rect = rect;
                item.color = c;
                item.fill = image->FillAmount();
                item.rotation = rotation;
                item.icon = icon;
                item.gun = gun;
                item.picture = picture;
                item.pictureUv = uv;
                item.pictureTint = tint;
                item.iconColor = Dimmed(g, image) ? Times(iconColor, kDisabledTint) : iconColor;
                item.iconColor.a *= alpha;
                item.object = &g;
                orders.push_back(canvas->sortingOrder);
            } else if (auto* text = dynamic_cast<const engine::Text*>(component.get())) {
                if (!text->Enabled() || text->text.empty()) continue;
                UiItem& item = next();
                item.kind = UiItemKind::Text;
                item.rect = rect;
                item.color = text->color;
                item.color.a *= alpha;
                item.text = text->text;
                item.fontSize = std::max(1, static_cast<int>(std::lround(text->fontSize * canvas->ScaleFactor())));
                item.alignment = text->alignment;
                item.object = &g;
                orders.push_back(canvas->sortingOrder);
            } else if (auto* slider = dynamic_cast<const engine::Slider*>(component.get())) {
                // With a fill bar the slider's own images show it; without, the window draws a knob.
                if (!slider->Enabled() || slider->fillRect.Get()) continue;
                UiItem& item = next();
                item.kind = UiItemKind::Slider;
                item.rect = rect;
                item.color = {1, 1, 1, alpha};
                if (!slider->IsInteractable()) item.color = Times(item.color, kDisabledTint);
                item.value = slider->NormalizedValue();
                item.object = &g;
                orders.push_back(canvas->sortingOrder);
            }
        }
        // 3-D children go over this panel's own graphic and under everything below it.
        for (const engine::Transform* child : g.transform.Children()) {
            if (child->gameObject.TryGetComponent<engine::RectTransform>() || !ShowsRenderer(*child)) continue;
            UiItem& item = next();
            item.kind = UiItemKind::Scene;
            item.rect = rect;
            item.object = &child->gameObject;
            orders.push_back(canvas->sortingOrder);
        }
    };
    // One reference captured, so std::function keeps it inline: no allocation per frame.
    engine::Engine::Current().ForEachObject([&visit](GameObject& g) { visit(g); }, false);
    out.resize(used);

    // Canvas order; stable so each canvas keeps hierarchy order. Only sorts when orders differ.
    if (std::adjacent_find(orders.begin(), orders.end(), std::not_equal_to<>()) == orders.end()) return;
    static thread_local std::vector<Keyed> keys;
    static thread_local std::vector<UiItem> sorted;
    keys.clear();
    for (std::size_t i = 0; i < out.size(); ++i)
        keys.push_back({orders[i], i});
    std::stable_sort(keys.begin(), keys.end(),
                     [](const Keyed& a, const Keyed& b) { return a.order < b.order; });
    sorted.resize(out.size());
    for (std::size_t i = 0; i < keys.size(); ++i)
        sorted[i] = std::move(out[keys[i].index]);
    out.swap(sorted);
}

} // namespace frontend
