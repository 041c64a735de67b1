#pragma once

#include "platform/engine/assets/asset_types.h"
#include "platform/engine/audio/audio.h"
#include "platform/engine/math/math.h"

namespace kits::fps {

/// Sound helpers of the kit.
class AudioUtility {
public:
    /// Plays the clip once at the point on a temporary source; nullptr without a clip.
    static engine::AudioSource* PlayClipAtPoint(engine::AudioClip* clip, engine::Vector3 position,
                                                float volume, float spatialBlend, float pitch,
                                                float minDistance, float maxDistance) {
        return engine::AudioSource::PlayClipAtPoint(clip, position, volume, spatialBlend, pitch, minDistance,
                                                    maxDistance);
    }
};

} // namespace kits::fps
