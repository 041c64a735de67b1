#pragma once

namespace engine {

/// Registers the typewriter kit's components with reflection; safe to call more than once.
void RegisterTypewriterTypes();

} // namespace engine
