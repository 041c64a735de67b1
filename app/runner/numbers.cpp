/*
 * Turns command-line text into numbers under one pattern: read the whole text, test the range,
 * then either return a reason quoting the text or fill value and return an empty string. On
 * refusal value is left untouched.
 */
#include "app/runner/numbers.h"

#include <charconv>
#include <cmath>
#include <fmt/format.h>
#include <limits>

#include "platform/engine/scene/diagnostics.h"

namespace runner {

namespace {

std::string Got(std::string_view text) {
    return fmt::format("got \"{}\"", engine::EchoName(text));
}

// from_chars reads a number at the start; the whole text must be that number.
template <class T>
bool ReadAll(std::string_view text, T& out) {
    // "12abc" reads as 12 but stops at the "a", so end falls short and it is refused; an
    // overflowing number sets err instead.
    const auto [end, err] = std::from_chars(text.data(), text.data() + text.size(), out);
    return err == std::errc() && end == text.data() + text.size();
}

} // namespace

std::string NumberText(double x) {
    // The 1e15 bound keeps the cast within long long: 1e6 prints as 1000000, while 0.01 takes the
    // line below.
    if (std::abs(x) < 1e15 && x == std::floor(x)) return fmt::format("{}", static_cast<long long>(x));
    return fmt::format("{}", x);
}

std::string CheckNumber(std::string_view text, double min, double max, double* value) {
    const std::string range = fmt::format("must be a number from {} to {}", NumberText(min), NumberText(max));
    double number = 0;
    // from_chars accepts "nan", and NaN passes both range comparisons, hence the isfinite test.
    if (!ReadAll(text, number) || !std::isfinite(number) || number < min || number > max)
        return fmt::format("{}, {}", range, Got(text));
    if (value) *value = number;
    return {};
}

std::string CheckInteger(std::string_view text, long long min, long long max, long long* value) {
    const std::string range = fmt::format("must be a whole number from {} to {}", min, max);
    long long number = 0;
    if (!ReadAll(text, number) || number < min || number > max) return fmt::format("{}, {}", range, Got(text));
    if (value) *value = number;
    return {};
}

std::string CheckSeed(std::string_view text, std::uint64_t* value) {
    std::uint64_t seed = 0;
    // from_chars takes no sign for unsigned types, so "-1" cannot wrap round to the largest seed.
    if (!ReadAll(text, seed))
        return fmt::format("must be a decimal whole number from 0 to {}, {}",
                           std::numeric_limits<std::uint64_t>::max(), Got(text));
    if (value) *value = seed;
    return {};
}

} // namespace runner
