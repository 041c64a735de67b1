/*
 * Collects errors and warnings in one list, in the order reported, and formats them as text or log
 * lines, with a separate error counter kept in step because the warning count is the list size
 * minus the errors.
 */
#include "platform/engine/scene/diagnostics.h"

#include <fmt/format.h>

#include "platform/engine/log/log.h"

namespace engine {

namespace {
constexpr std::size_t kEchoLength = 60;
}

std::string EchoName(std::string_view name) {
    if (name.size() <= kEchoLength) return std::string(name);
    // 57 bytes and the three dots make 60; the size follows on top, so 100 ASCII letters give 57
    // of them and "... (100 bytes)".
    std::size_t cut = kEchoLength - 3;
    // Never split a UTF-8 sequence: back up to the start of the character.
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
        --cut;
    return fmt::format("{}... ({} bytes)", name.substr(0, cut), name.size());
}

std::string Diagnostic::ToString() const {
    std::string out = file;
    // The separator is added only when something precedes it, so an empty file or place leaves no
    // stray colon.
    if (!where.empty()) out += (out.empty() ? "" : ": ") + where;
    out += (out.empty() ? "" : ": ") + message;
    return out;
}

void Diagnostics::Error(std::string file, std::string where, std::string message) {
    items_.push_back({std::move(file), std::move(where), std::move(message), false});
    ++errors_;
}

void Diagnostics::Warning(std::string file, std::string where, std::string message) {
    items_.push_back({std::move(file), std::move(where), std::move(message), true});
}

void Diagnostics::Append(const Diagnostics& other) {
    items_.insert(items_.end(), other.items_.begin(), other.items_.end());
    errors_ += other.errors_;
}

void Diagnostics::Clear() {
    items_.clear();
    errors_ = 0;
}

void Diagnostics::Log() const {
    for (const auto& d : items_) {
        if (d.warning)
            Log::Warning(d.ToString());
        else
            Log::Error(d.ToString());
    }
}

std::string Diagnostics::ToString() const {
    std::string out;
    for (const auto& d : items_)
        out += d.ToString() + "\n";
    return out;
}

} // namespace engine
