/*
 * Hands each log message to a shared list of sinks, which starts with the console. LogCapture
 * swaps the console for a memory sink during its lifetime, then undoes the swap.
 */
#include "platform/engine/log/log.h"

#include <algorithm>

namespace engine {

namespace {

struct LogState {
    std::vector<std::shared_ptr<LogSink>> sinks;
    // Held apart from the list so the console can be taken out and the same sink put back later.
    std::shared_ptr<LogSink> console = std::make_shared<ConsoleSink>();
    LogLevel consoleLevel = LogLevel::Info;
    LogState() { sinks.push_back(console); }
};

LogState& State() {
    // Built on first use, so logging works even from another file's static initializers.
    static LogState state;
    return state;
}

} // namespace

std::string_view LogLevelName(LogLevel level) {
    switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    }
    return "info";
}

void ConsoleSink::Write(LogLevel level, std::string_view message) {
    // The level filter applies to the console alone; other sinks get every message. It needs
    // LogLevel values to rise with severity.
    if (level < State().consoleLevel) return;
    if (level == LogLevel::Info) {
        // Written by length, since a string_view need not end in a zero.
        std::fwrite(message.data(), 1, message.size(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
        return;
    }
    // Passing data() to %s works only because LogLevelName returns views of string literals.
    std::fprintf(stderr, "%s: %.*s\n", LogLevelName(level).data(), static_cast<int>(message.size()),
                 message.data());
}

// Appends to an existing file. A failed open leaves a null handle, which turns Write into a no-op.
FileSink::FileSink(const std::string& path) : file_(std::fopen(path.c_str(), "a")) {}

FileSink::~FileSink() {
    if (file_) std::fclose(file_);
}

void FileSink::Write(LogLevel level, std::string_view message) {
    if (!file_) return;
    std::fprintf(file_, "%s: %.*s\n", LogLevelName(level).data(), static_cast<int>(message.size()),
                 message.data());
    // Flushing each line keeps it out of the buffer if the program then crashes.
    std::fflush(file_);
}

void MemorySink::Write(LogLevel level, std::string_view message) {
    records_.push_back({level, std::string(message)});
}

int MemorySink::Count(LogLevel level) const {
    return static_cast<int>(
        std::count_if(records_.begin(), records_.end(), [&](const LogRecord& r) { return r.level == level; }));
}

int MemorySink::CountContaining(LogLevel level, std::string_view text) const {
    return static_cast<int>(std::count_if(records_.begin(), records_.end(), [&](const LogRecord& r) {
        return r.level == level && r.message.find(text) != std::string::npos;
    }));
}

bool MemorySink::Contains(std::string_view text) const {
    return std::any_of(records_.begin(), records_.end(),
                       [&](const LogRecord& r) { return r.message.find(text) != std::string::npos; });
}

void Log::Write(LogLevel level, std::string_view message) {
    // Copy: a sink may add or remove sinks while writing.
    auto sinks = State().sinks;
    // The copied pointers keep a sink alive until the loop ends, even if it is removed meanwhile.
    for (auto& sink : sinks) sink->Write(level, message);
}

// A sink already in the list is not added twice, so it gets each message once.
void Log::AddSink(std::shared_ptr<LogSink> sink) {
    auto& sinks = State().sinks;
    if (std::find(sinks.begin(), sinks.end(), sink) == sinks.end()) sinks.push_back(std::move(sink));
}

void Log::RemoveSink(const std::shared_ptr<LogSink>& sink) {
    auto& sinks = State().sinks;
    sinks.erase(std::remove(sinks.begin(), sinks.end(), sink), sinks.end());
}

const std::shared_ptr<LogSink>& Log::Console() { return State().console; }

void Log::SetConsoleLevel(LogLevel level) { State().consoleLevel = level; }

LogCapture::LogCapture() : sink_(std::make_shared<MemorySink>()) {
    auto& sinks = State().sinks;
    // Lets captures nest: an inner one finds the console already off and leaves it off, and the
    // outer one restores it.
    consoleWasOn_ = std::find(sinks.begin(), sinks.end(), State().console) != sinks.end();
    Log::RemoveSink(State().console);
    Log::AddSink(sink_);
}

LogCapture::~LogCapture() {
    Log::RemoveSink(sink_);
    if (consoleWasOn_) Log::AddSink(State().console);
}

} // namespace engine
