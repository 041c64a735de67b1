#pragma once

namespace engine {

/// Registers AudioSource and AudioListener with reflection. Safe to call more than once.
void RegisterAudioTypes();

} // namespace engine
