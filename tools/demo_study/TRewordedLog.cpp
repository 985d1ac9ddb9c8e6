/*
 * Puts its own sink in the log for as long as the object lives, rewording each record before it
 * reaches the standard error.
 */
#include "tools/demo_study/TRewordedLog.h"

TRewordedLog::TRewordedLog(Rewordings rewordings)
    : rewordings(std::move(rewordings)),
      previous(platform::setLogSink([this](const platform::LogRecord& record) { write(record); })) {
}

TRewordedLog::~TRewordedLog() { platform::setLogSink(std::move(previous)); }

void TRewordedLog::write(platform::LogRecord record) const {
    // The search resumes after the inserted text, so a wording that contains the logged text is
    // not replaced again.
    for (const auto& [logged, told] : rewordings)
        for (std::size_t at = 0; (at = record.text.find(logged, at)) != std::string::npos;
             at += told.size())
            record.text.replace(at, logged.size(), told);
    platform::writeLogToStandardError(record);
}
