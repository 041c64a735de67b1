#pragma once

#include "platform/engine/core/component.h"

namespace Kv {

/// The common base of the game's components; adds nothing yet to a behaviour.
class Kv_Behaviour : public engine::Behaviour {};

} // namespace Kv
