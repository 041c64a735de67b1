#pragma once
// The one way the game reports an achievement (every reporting site calls this).

#include <string_view>

/// Signed in: reports progress 100 for the id, ignoring the result. Signed out: nothing, and no retry later.
void ReportAchievement(std::string_view id);
