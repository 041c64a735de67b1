#pragma once
// An engine with the interface registered, a scripted pointer and the interface system, plus helpers to
// lay out rectangles in screen space.

#include <gtest/gtest.h>

#include "platform/engine/assets/asset_types.h"
#include "platform/engine/core/core_types.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/platform_services/screen.h"
#include "platform/engine/ui/event_system.h"
#include "platform/engine/ui/graphics.h"
#include "platform/engine/ui/gui.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/selectables.h"
#include "platform/engine/ui/ui_types.h"

namespace ui_test {

class UiTest : public ::testing::Test {
protected:
    UiTest() {
        engine::RegisterCoreTypes();
        engine::RegisterAssetTypes();
        engine::RegisterUiTypes();
        engine::Screen::Reset();
        engine::Gui::Reset();
        engine.GetInput().SetDevice(&input);
        engine.AddSystem(&ui);
    }
    ~UiTest() override {
        engine::Screen::Reset();
        engine::Gui::Reset();
    }

    void Frame() { engine.Step(1.0 / 60.0); }

    /// A root canvas covering the screen.
    engine::GameObject& MakeCanvas(std::string name = "Canvas") {
        auto& g = engine.CreateObject(std::move(name));
        g.AddComponent<engine::RectTransform>();
        g.AddComponent<engine::Canvas>();
        return g;
    }
    /// A child placed by its bottom-left corner in the parent's rectangle, anchored at the parent's bottom left.
    engine::GameObject& MakeRect(std::string name, engine::GameObject& parent, engine::Rect r) {
        auto& g = engine.CreateObject(std::move(name));
        g.transform.SetParent(&parent.transform);
        auto& rt = g.AddComponent<engine::RectTransform>();
        rt.anchorMin = rt.anchorMax = rt.pivot = {0, 0};
        rt.anchoredPosition = {r.x, r.y};
        rt.sizeDelta = {r.width, r.height};
        return g;
    }

    engine::Engine engine;
    engine::ScriptedInput input;
    engine::UiSystem ui;
};

} // namespace ui_test
