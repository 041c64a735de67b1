/*
 * Enters the menu's component classes in the engine's single type registry, each with
 * Kv::Kv_Behaviour as its registered base. Nothing is created here: the call only makes the
 * classes known by name.
 */
#include "game/menu/menu_types.h"

#include "game/menu/application_utilities.h"
#include "game/menu/interface_utilities.h"
#include "game/menu/menu_manager.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"

void RegisterMenuTypes() {
    auto& registry = engine::TypeRegistry::Get();
    // Each string spells its class name exactly, so a renamed class needs both parts of its line
    // changed together.
    registry.Register<MenuManager, Kv::Kv_Behaviour>("MenuManager");
    registry.Register<CanvasGroupManager, Kv::Kv_Behaviour>("CanvasGroupManager");
    registry.Register<ClickSound, Kv::Kv_Behaviour>("ClickSound");
    registry.Register<CloseButton, Kv::Kv_Behaviour>("CloseButton");
    registry.Register<PanelDeactive, Kv::Kv_Behaviour>("PanelDeactive");
    registry.Register<Swap, Kv::Kv_Behaviour>("Swap");
    registry.Register<ExitDemo, Kv::Kv_Behaviour>("ExitDemo");
    registry.Register<Misc, Kv::Kv_Behaviour>("Misc");
    registry.Register<ApplicationManager, Kv::Kv_Behaviour>("ApplicationManager");
    registry.Register<IgnoreListenerBehaviour, Kv::Kv_Behaviour>("IgnoreListenerBehaviour");
    registry.Register<ShareGameLink, Kv::Kv_Behaviour>("ShareGameLink");
}
