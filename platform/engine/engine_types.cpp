#include "platform/engine/engine_types.h"

#include "platform/engine/assets/asset_types.h"
#include "platform/engine/audio/audio_types.h"
#include "platform/engine/core/core_types.h"
#include "platform/engine/navigation/navigation_types.h"
#include "platform/engine/particles/particle_emitter.h"
#include "platform/engine/physics/physics_types.h"
#include "platform/engine/platform_services/platform_types.h"
#include "platform/engine/render/render_types.h"
#include "platform/engine/ui/ui_types.h"

namespace engine {

void RegisterEngineTypes() {
    // Bottom up: a module's types may name the types of the modules below it.
    RegisterCoreTypes();
    RegisterAssetTypes();
    RegisterPlatformTypes();
    RegisterUiTypes();
    RegisterAudioTypes();
    RegisterRenderTypes();
    RegisterPhysicsTypes();
    RegisterParticleTypes();
    RegisterNavigationTypes();
}

} // namespace engine
