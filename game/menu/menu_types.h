#pragma once

/// Registers the menu's components (MenuManager and the interface utilities) with reflection; safe to call
/// more than once. Needs the engine's, the framework's and the typewriter kit's types registered first.
void RegisterMenuTypes();
