#pragma once
// Strict readings of the numbers the front ends take on their command lines: a value either is what it
// says or is refused with the range, never wrapped, clamped or read as zero. Each check returns the reason
// a text is refused, empty when it is fine; CLI11 validators wrap them (app/runner/number_options.h).

#include <cstdint>
#include <string>
#include <string_view>

namespace runner {

/// The seed when none is given.
inline constexpr std::uint64_t kDefaultSeed = 1;

/// 1000000 rather than 1e+06: numbers as a person types them, for ranges in messages.
std::string NumberText(double x);
/// A finite decimal number from min to max (both included); NaN, infinities and trailing text are refused.
std::string CheckNumber(std::string_view text, double min, double max, double* value = nullptr);
/// A decimal integer from min to max: digits with an optional leading minus, nothing else.
std::string CheckInteger(std::string_view text, long long min, long long max, long long* value = nullptr);
/// A seed: decimal digits only, from 0 to 2^64-1.
std::string CheckSeed(std::string_view text, std::uint64_t* value = nullptr);

} // namespace runner
