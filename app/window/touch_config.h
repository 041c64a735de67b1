#pragma once
// The window maps its devices through the touch kit's configuration reader (one reader for every front
// end and for `fps check`); these names keep the window's code unchanged.

#include "platform/kits/touch/touch_config.h"

namespace frontend {

using kits::touch::AxisBinding;
using kits::touch::ButtonBinding;
using kits::touch::InputRef;
using kits::touch::JoystickBinding;
using kits::touch::kMouseWheel;
using kits::touch::kMouseX;
using kits::touch::kMouseY;
using kits::touch::kPadAxisCount;
using kits::touch::kPadButtonCount;
using kits::touch::kPadDpadX;
using kits::touch::kPadDpadY;
using kits::touch::kPadLeftTrigger;
using kits::touch::kPadLeftX;
using kits::touch::kPadLeftY;
using kits::touch::kPadRightTrigger;
using kits::touch::kPadRightX;
using kits::touch::kPadRightY;
using kits::touch::OnScreenButton;
using kits::touch::ParseInput;
using kits::touch::ReadTouchConfigFile;
using kits::touch::ReadTouchConfigText;
using kits::touch::TouchConfig;

} // namespace frontend
