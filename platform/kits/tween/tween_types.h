#pragma once

namespace engine {

/// Registers the tween kit's components with reflection; safe to call more than once.
void RegisterTweenTypes();

} // namespace engine
