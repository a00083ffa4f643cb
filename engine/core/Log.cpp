/*
 * Fans each log line out to the captures alive at that moment and, where they allow it, to the
 * console: stdio under Emscripten, spdlog elsewhere. One shared state holds the capture list, the
 * console threshold and the error count. A capture enters its own address on construction and
 * takes it out on destruction, while Write appends straight into its records.
 */
#include "engine/core/Log.h"

#if defined(__EMSCRIPTEN__)
#include <cstdio>
#else
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>
#endif

#include <algorithm>
#include <cstdio>

namespace engine {

namespace {
struct LogState {
    std::vector<LogCapture*> captures;
    LogLevel consoleLevel = LogLevel::Info;
    int errorCount = 0;
#if !defined(__EMSCRIPTEN__)
    std::shared_ptr<spdlog::logger> console;
#endif
};

// Built on first use, so a line logged during another file's static construction still finds its
// state.
LogState& State() {
    static LogState state;
    return state;
}

#if defined(__EMSCRIPTEN__)
// The browser's console is the terminal: stdout lines become its log
// entries, stderr lines its warnings and errors (the page tells them apart
// by the "[error]" in front), so failures stand out there.
void Console(LogLevel level, std::string_view message) {
    static constexpr const char* kNames[] = {"debug", "info", "warning", "error"};
    std::FILE* out = level >= LogLevel::Warning ? stderr : stdout;
    // The view need not end in a null character, so its length is passed along.
    std::fprintf(out, "[%s] %.*s\n", kNames[static_cast<int>(level)], static_cast<int>(message.size()),
                 message.data());
}
#else
spdlog::logger& ConsoleLogger() {
    auto& s = State();
    // Created once and kept, because spdlog throws when a second logger is made under a registered
    // name.
    if (!s.console) {
        s.console = spdlog::stderr_color_mt("curlwood");
        s.console->set_pattern("[%l] %v");
        // Lets every level through, since Write has already applied consoleLevel.
        s.console->set_level(spdlog::level::trace);
    }
    return *s.console;
}

spdlog::level::level_enum ToSpd(LogLevel l) {
    switch (l) {
        case LogLevel::Debug:
            return spdlog::level::debug;
        case LogLevel::Info:
            return spdlog::level::info;
        case LogLevel::Warning:
            return spdlog::level::warn;
        case LogLevel::Error:
            return spdlog::level::err;
    }
    return spdlog::level::info;
}

void Console(LogLevel level, std::string_view message) {
    ConsoleLogger().log(ToSpd(level), "{}", message);
}
#endif
}  // namespace

void Log::Write(LogLevel level, std::string_view message) {
    auto& s = State();
    if (level == LogLevel::Error) ++s.errorCount;
    // With no capture the console gets the line; otherwise one echoing capture among several
    // silent ones is enough.
    bool echo = s.captures.empty();
    for (LogCapture* c : s.captures) {
        c->records_.push_back({level, std::string(message)});
        echo = echo || c->echo_;
    }
    // The threshold holds back only the console: a Debug line (0) under the Info default (1) is
    // still recorded.
    if (echo && level >= s.consoleLevel) Console(level, message);
}

void Log::Flush() {
#if !defined(__EMSCRIPTEN__)
    if (State().console) State().console->flush();
#endif
    std::fflush(stdout);
    std::fflush(stderr);
}

LogCapture::LogCapture(bool echoToConsole) : echo_(echoToConsole) {
    State().captures.push_back(this);
}

LogCapture::~LogCapture() {
    auto& v = State().captures;
    // Removed by address, so captures may end in any order.
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

std::vector<std::string> LogCapture::Errors() const {
    std::vector<std::string> out;
    for (auto& r : records_)
        if (r.level == LogLevel::Error) out.push_back(r.message);
    return out;
}

bool LogCapture::Contains(std::string_view needle, LogLevel level) const {
    for (auto& r : records_)
        if (r.level >= level && r.message.find(needle) != std::string::npos) return true;
    return false;
}

int LogCapture::Count(LogLevel level) const {
    int n = 0;
    for (auto& r : records_)
        if (r.level == level) ++n;
    return n;
}

}  // namespace engine
