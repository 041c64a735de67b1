#pragma once
// A game host for scene-fixture worlds: a fresh memory store, fresh local services and no project of its
// own (the world sets its scene list), assembled by app/host as every front end is.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/host/game_host.h"

namespace host_test {

inline std::unique_ptr<host::GameHost> OpenFixtureHost(kits::touch::InputSource& input) {
    host::HostOptions options;
    options.contentDir.clear();
    options.memoryStore = true;
    std::string error;
    std::unique_ptr<host::GameHost> opened = host::GameHost::Open(options, input, error);
    if (!opened) throw std::runtime_error("the fixture host did not open: " + error);
    return opened;
}

} // namespace host_test
