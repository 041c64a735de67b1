/*
 * Gives the type registry the two audio components, both with Behaviour as their base, and the
 * play-kind enum with its names.
 */
#include "platform/engine/audio/audio_types.h"

#include "platform/engine/audio/audio.h"
#include "platform/engine/core/game_object.h"

namespace engine {

void RegisterAudioTypes() {
    auto& r = TypeRegistry::Get();
    r.RegisterEnum<AudioPlayKind>("AudioPlayKind", {{"Play", 0}, {"OneShot", 1}, {"AtPoint", 2}});
    r.Register<AudioListener, Behaviour>("AudioListener");
    r.Register<AudioSource, Behaviour>("AudioSource");
}

} // namespace engine
