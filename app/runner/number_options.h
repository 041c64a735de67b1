#pragma once
// CLI11 validators over the strict number checks (app/runner/numbers.h), for both front ends.

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "app/runner/numbers.h"

namespace runner {

inline CLI::Validator NumberIn(double min, double max) {
    return CLI::Validator([min, max](std::string& text) { return CheckNumber(text, min, max); },
                          fmt::format("NUMBER {}..{}", NumberText(min), NumberText(max)));
}

inline CLI::Validator IntegerIn(long long min, long long max) {
    return CLI::Validator([min, max](std::string& text) { return CheckInteger(text, min, max); },
                          fmt::format("INT {}..{}", min, max));
}

inline CLI::Validator SeedNumber() {
    return CLI::Validator([](std::string& text) { return CheckSeed(text); }, "0..2^64-1");
}

} // namespace runner
