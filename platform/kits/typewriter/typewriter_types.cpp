/*
 * Enters the TypeText component in the shared type registry, with Behaviour as its base class.
 */
#include "platform/kits/typewriter/typewriter_types.h"

#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/kits/typewriter/type_text.h"

namespace engine {

void RegisterTypewriterTypes() {
    TypeRegistry::Get().Register<TypeText, Behaviour>("TypeText");
}

} // namespace engine
