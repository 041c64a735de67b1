#pragma once
// Small helpers the shop's screens share.

#include <string>
#include <string_view>

#include "platform/engine/core/game_object.h"
#include "platform/engine/ui/graphics.h"

namespace shop::detail {

/// The child with this name; a script error (the callback ends) when there is none.
engine::GameObject& NamedChild(const engine::GameObject& object, std::string_view name);
/// The Text on an object; a script error when it has none.
engine::Text& TextOf(const engine::GameObject& object);
/// A label's text as a decimal integer; a script error naming `what` for anything else ("Undefined").
int ParseInt(const std::string& text, std::string_view what);

} // namespace shop::detail
