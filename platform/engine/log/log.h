#pragma once
// The engine's log: one process-wide list of sinks. Messages go through unchanged; a sink decides how
// to show the level. Not thread-safe: everything runs on the main thread.

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

/// "info", "warning" or "error".
std::string_view LogLevelName(LogLevel level);

class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void Write(LogLevel level, std::string_view message) = 0;
};

/// Info to stdout as it is; warnings and errors to stderr behind "warning: " / "error: ".
class ConsoleSink final : public LogSink {
public:
    void Write(LogLevel level, std::string_view message) override;
};

/// Appends "level: message" lines to a file, flushed per line so a crash keeps them.
class FileSink final : public LogSink {
public:
    explicit FileSink(const std::string& path);
    ~FileSink() override;
    FileSink(const FileSink&) = delete;
    FileSink& operator=(const FileSink&) = delete;
    bool IsOpen() const { return file_ != nullptr; }
    void Write(LogLevel level, std::string_view message) override;

private:
    std::FILE* file_ = nullptr;
};

struct LogRecord {
    LogLevel level;
    std::string message;
};

/// Keeps every record; tests read it.
class MemorySink final : public LogSink {
public:
    void Write(LogLevel level, std::string_view message) override;
    const std::vector<LogRecord>& Records() const { return records_; }
    void Clear() { records_.clear(); }
    int Count(LogLevel level) const;
    /// Records of this level whose message contains the text.
    int CountContaining(LogLevel level, std::string_view text) const;
    bool Contains(std::string_view text) const;

private:
    std::vector<LogRecord> records_;
};

class Log {
public:
    static void Info(std::string_view message) { Write(LogLevel::Info, message); }
    static void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
    static void Error(std::string_view message) { Write(LogLevel::Error, message); }
    static void Write(LogLevel level, std::string_view message);

    static void AddSink(std::shared_ptr<LogSink> sink);
    static void RemoveSink(const std::shared_ptr<LogSink>& sink);
    /// The console sink that is installed by default; remove it to silence the console.
    static const std::shared_ptr<LogSink>& Console();
    /// Minimum level that reaches the console (the runner's --quiet raises it).
    static void SetConsoleLevel(LogLevel level);
};

/// Captures the log into memory and silences the console while it lives (tests assert on expected
/// errors instead of letting them scroll by).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    MemorySink& Sink() { return *sink_; }
    int Errors() const { return sink_->Count(LogLevel::Error); }
    int Warnings() const { return sink_->Count(LogLevel::Warning); }
    bool Contains(std::string_view text) const { return sink_->Contains(text); }
    const std::vector<LogRecord>& Records() const { return sink_->Records(); }
    void Clear() { sink_->Clear(); }

private:
    std::shared_ptr<MemorySink> sink_;
    bool consoleWasOn_ = false;
};

} // namespace engine
