#pragma once
// What the game needs of its content folder, for `fps check` and the start of every run: the data files it
// reads (achievement ids, touch controls), the menu at build index 0 and the gameplay scene at 1 with the
// managers the flow looks up, and bound LoadScene calls that name scenes of the list.

#include <filesystem>

#include "platform/engine/scene/content_check.h"

/// The game's rules; front ends add the objects they look up themselves.
engine::ContentRules GameContentRules();

/// Build indexes of the game's two scenes.
inline constexpr int kMenuSceneIndex = 0;
inline constexpr int kGameplaySceneIndex = 1;
