#pragma once
// What the local service clients received, in short readable lines for assertions.

#include <string>
#include <vector>

#include "platform/services/analytics.h"

namespace game_test {

/// Every analytics event sent: "custom Game Puse3", "level_complete 3" ...
inline std::vector<std::string> AnalyticsLines(const services::LocalAnalytics& analytics) {
    std::vector<std::string> out;
    for (const auto& e : analytics.Events()) {
        std::string kind(services::AnalyticsKindName(e.kind));
        out.push_back(e.kind == services::AnalyticsKind::Custom ? kind + " " + e.name
                                                                : kind + " " + std::to_string(e.level));
    }
    return out;
}

} // namespace game_test
