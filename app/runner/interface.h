#pragma once
// How the runner's players reach the interface: objects by path, and the player's click on a button (the
// interface's click rule applies, as for a person's tap).

#include <string_view>

#include "platform/engine/core/game_object.h"
#include "platform/engine/ui/selectables.h"

namespace runner {

/// The live object at a path of names from a root ("Canvas/PausePanel/Resume"), inactive ones included;
/// the active scene's roots are searched before the persistent ones. nullptr when there is none.
engine::GameObject* FindPath(std::string_view path);

/// The button on the object at the path, or nullptr.
engine::Button* FindButton(std::string_view path);

enum class ClickResult { Clicked, Missing, Refused };

/// The player's click on the button at the path.
ClickResult ClickPath(std::string_view path);

/// Whether a player could click the button now (active, enabled, interactable in every group).
inline bool CanClick(const engine::Button* button) {
    return button && button->CanOperate();
}

} // namespace runner
