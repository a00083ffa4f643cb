// The error log: every failure the game reports goes through here as text.
// Tests install a LogCapture to read what was logged instead of the console.
#pragma once

#include <fmt/format.h>

#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

struct LogRecord {
    LogLevel level;
    std::string message;
};

class Log {
public:
    static void Write(LogLevel level, std::string_view message);
    /// Everything written so far reaches the terminal or file: for a process
    /// about to end without its exit handlers.
    static void Flush();

    template <typename... Args>
    static void Debug(fmt::format_string<Args...> f, Args&&... args) {
        Format(LogLevel::Debug, f, std::forward<Args>(args)...);
    }
    template <typename... Args>
    static void Info(fmt::format_string<Args...> f, Args&&... args) {
        Format(LogLevel::Info, f, std::forward<Args>(args)...);
    }
    template <typename... Args>
    static void Warning(fmt::format_string<Args...> f, Args&&... args) {
        Format(LogLevel::Warning, f, std::forward<Args>(args)...);
    }
    template <typename... Args>
    static void Error(fmt::format_string<Args...> f, Args&&... args) {
        Format(LogLevel::Error, f, std::forward<Args>(args)...);
    }

private:
    // Formatted on the stack, so a line logged every few seconds of play
    // (segments shown and hidden) costs no heap allocation.
    template <typename... Args>
    static void Format(LogLevel level, fmt::format_string<Args...> f, Args&&... args) {
        fmt::memory_buffer line;
        fmt::format_to(std::back_inserter(line), f, std::forward<Args>(args)...);
        Write(level, std::string_view(line.data(), line.size()));
    }
};

/// Records every log line while alive; nests (the innermost sees all, outer ones too).
class LogCapture {
public:
    explicit LogCapture(bool echoToConsole = false);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogRecord>& Records() const { return records_; }
    std::vector<std::string> Errors() const;
    /// True when some record at `level` or above contains `needle`.
    bool Contains(std::string_view needle, LogLevel level = LogLevel::Debug) const;
    int Count(LogLevel level) const;
    void Clear() { records_.clear(); }

private:
    friend class Log;
    std::vector<LogRecord> records_;
    bool echo_;
};

}  // namespace engine
