#pragma once
// CamAndWeapAnims: data only. An animation writes position and angle offsets for the first-person camera
// and the held weapon here; the kit's camera, aiming and weapon components may read them.

#include "platform/engine/core/component.h"
#include "platform/engine/core/reflection.h"
#include "platform/engine/math/math.h"

namespace kits::fps {

class CamAndWeapAnims final : public engine::Component {
public:
    engine::Vector3 camPosAnim{0, 0, 0};
    engine::Vector3 camAngleAnim{0, 0, 0};
    engine::Vector3 weapPosAnim{0, 0, 0};
    engine::Vector3 weapAngleAnim{0, 0, 0};

    static void Reflect(engine::TypeBuilder<CamAndWeapAnims>& t) {
        t.Field("camPosAnim", &CamAndWeapAnims::camPosAnim)
            .Field("camAngleAnim", &CamAndWeapAnims::camAngleAnim)
            .Field("weapPosAnim", &CamAndWeapAnims::weapPosAnim)
            .Field("weapAngleAnim", &CamAndWeapAnims::weapAngleAnim);
    }
};

} // namespace kits::fps
