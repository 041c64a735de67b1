// Feeds arbitrary text to the touch-controls configuration reader. Nothing may crash or leak, and a file
// read without an error must give only bindings whose inputs were all understood.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/engine/log/log.h"
#include "platform/kits/touch/touch_config.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        engine::Log::RemoveSink(engine::Log::Console());
        return true;
    }();
    (void)quiet;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    kits::touch::TouchConfig config;
    engine::Diagnostics diag;
    const bool ok = kits::touch::ReadTouchConfigText(text, "fuzz.json", config, diag);
    if (ok == diag.HasErrors()) __builtin_trap(); // succeeds exactly when nothing was wrong
    for (const auto& j : config.joysticks)
        for (const auto& in : j.inputs)
            if (in.kind != kits::touch::InputRef::Kind::PadStick &&
                in.kind != kits::touch::InputRef::Kind::TouchStick)
                __builtin_trap();
    for (const auto& b : config.buttons)
        for (const auto& in : b.inputs)
            if (in.kind == kits::touch::InputRef::Kind::TouchButton &&
                (in.index < 0 || in.index >= static_cast<int>(config.onScreenButtons.size())))
                __builtin_trap();
    return 0;
}
