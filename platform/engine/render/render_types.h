#pragma once

namespace engine {

/// Registers the render module's components and enums with reflection. Safe to call more than once.
void RegisterRenderTypes();

} // namespace engine
