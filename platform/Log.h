#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

// A tiny module-tagged logger. Messages go to the current sink, by default
// stderr as "[module] level: text". Thread-safe: the sink is called under a
// lock, so a sink must not log itself.
namespace platform {

enum class LogLevel { Debug, Info, Warning, Error };

struct LogRecord {
    LogLevel level;
    std::string module;  // "storage", "devices", ...
    std::string text;
};

using LogSink = std::function<void(const LogRecord&)>;

void logMessage(LogLevel level, std::string_view module, std::string_view text);
void logInfo(std::string_view module, std::string_view text);
void logWarning(std::string_view module, std::string_view text);
void logError(std::string_view module, std::string_view text);

// Replaces the sink and returns the previous one; an empty sink discards.
LogSink setLogSink(LogSink sink);
// The sink at the start: "[module] level: text" on the standard error.
void writeLogToStandardError(const LogRecord& record);

// Collects every record logged during its life (tests); restores the previous
// sink when it dies.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogRecord> records() const;

private:
    mutable std::mutex mutex;
    std::vector<LogRecord> captured;
    LogSink previous;
};

}  // namespace platform
