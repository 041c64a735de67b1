// Feeds arbitrary text to the runner's script reader. Nothing may crash or leak; a script that reads must
// hold only steps within the documented bounds.

#include <cstddef>
#include <cstdint>
#include <string>

#include "app/runner/script.h"
#include "platform/engine/log/log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        engine::Log::RemoveSink(engine::Log::Console());
        return true;
    }();
    (void)quiet;
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto steps = runner::ParseScript(text, "fuzz.json", &error);
    if (steps.has_value() == !error.empty()) __builtin_trap(); // an error exactly when it does not read
    if (!steps) return 0;
    for (const runner::ScriptStep& step : *steps) {
        if (step.seconds < 0 || step.seconds > 86'400 || step.frames < 0 || step.frames > 100'000'000)
            __builtin_trap();
        kits::touch::TouchConfig none;
        (void)runner::CheckScriptNames(*steps, none);
    }
    return 0;
}
