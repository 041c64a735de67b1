#pragma once
// Configs for the local clients in one call (g++ 12 warns on designated initialisers that skip members).

#include <filesystem>
#include <utility>

#include "platform/services/services.h"

namespace services_test {

inline services::LocalServicesConfig LocalConfig(std::filesystem::path folder, bool localSignIn = false) {
    services::LocalServicesConfig config;
    config.dataFolder = std::move(folder);
    config.games.localSignIn = localSignIn;
    return config;
}

} // namespace services_test
