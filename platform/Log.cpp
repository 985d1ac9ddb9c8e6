/*
 * Passes log records to one process-wide sink, under a mutex that also guards its replacement. The
 * level functions end in logMessage, which builds the record and calls the sink. LogCapture puts
 * its own sink in and the former one back, so nested captures must end in the reverse order of
 * their start.
 */
#include "platform/Log.h"

#include <cstdio>

namespace platform {
namespace {

const char* levelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    // Reached only by a value outside the enumeration, such as one made by a cast.
    return "?";
}

struct Logger {
    std::mutex mutex;
    LogSink sink = writeLogToStandardError;
};

Logger& logger() {
    static Logger instance;
    return instance;
}

}  // namespace

void writeLogToStandardError(const LogRecord& record) {
    std::fprintf(stderr, "[%s] %s: %s\n", record.module.c_str(), levelName(record.level),
                 record.text.c_str());
}

void logMessage(LogLevel level, std::string_view module, std::string_view text) {
    Logger& log = logger();
    std::lock_guard lock(log.mutex);
    // Calling an empty std::function would throw, hence the test.
    if (log.sink) log.sink(LogRecord{level, std::string(module), std::string(text)});
}

void logInfo(std::string_view module, std::string_view text) {
    logMessage(LogLevel::Info, module, text);
}
void logWarning(std::string_view module, std::string_view text) {
    logMessage(LogLevel::Warning, module, text);
}
void logError(std::string_view module, std::string_view text) {
    logMessage(LogLevel::Error, module, text);
}

LogSink setLogSink(LogSink sink) {
    Logger& log = logger();
    std::lock_guard lock(log.mutex);
    // After the swap the parameter holds the former sink, which goes back to the caller.
    std::swap(log.sink, sink);
    return sink;
}

LogCapture::LogCapture() {
    previous = setLogSink([this](const LogRecord& record) {
        // records() does not take the logger's lock, so the list needs its own.
        std::lock_guard lock(mutex);
        captured.push_back(record);
    });
}

LogCapture::~LogCapture() { setLogSink(std::move(previous)); }

std::vector<LogRecord> LogCapture::records() const {
    std::lock_guard lock(mutex);
    return captured;
}

}  // namespace platform
