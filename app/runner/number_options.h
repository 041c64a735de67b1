#pragma once
// CLI11 transforms over the strict number checks (app/runner/numbers.h), for both front ends: each refuses
// what its check refuses and hands CLI11 the number written plainly, since CLI11 itself would read "010" as
// octal 8 and "0x10" as 16.

#include <CLI/CLI.hpp>
#include <cstdint>
#include <fmt/format.h>
#include <string>

#include "app/runner/numbers.h"

namespace runner {

inline CLI::Validator NumberIn(double min, double max) {
    return CLI::Validator([min, max](std::string& text) { return CheckNumber(text, min, max); },
                          fmt::format("NUMBER {}..{}", NumberText(min), NumberText(max)));
}

inline CLI::Validator IntegerIn(long long min, long long max) {
    return CLI::Validator(
        [min, max](std::string& text) {
            long long value = 0;
            std::string error = CheckInteger(text, min, max, &value);
            if (error.empty()) text = std::to_string(value);
            return error;
        },
        fmt::format("INT {}..{}", min, max));
}

inline CLI::Validator SeedNumber() {
    return CLI::Validator(
        [](std::string& text) {
            std::uint64_t value = 0;
            std::string error = CheckSeed(text, &value);
            if (error.empty()) text = std::to_string(value);
            return error;
        },
        "0..2^64-1");
}

} // namespace runner
