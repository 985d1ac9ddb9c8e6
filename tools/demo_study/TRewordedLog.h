#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/Log.h"

// While it lives, the log writes each record on the standard error, with
// every text of its list replaced by its other wording: the tool makes its study
// in the source language, so what storage logs there of a folder loss is
// worded in it, and the user reads it in the user's language.
class TRewordedLog {
public:
    // Each pair: a text as it is logged, and how it is told instead.
    using Rewordings = std::vector<std::pair<std::string, std::string>>;

    explicit TRewordedLog(Rewordings rewordings);
    ~TRewordedLog();
    TRewordedLog(const TRewordedLog&) = delete;
    TRewordedLog& operator=(const TRewordedLog&) = delete;

private:
    void write(platform::LogRecord record) const;

    Rewordings rewordings;
    // Restored at the end; the records go to the standard error meanwhile.
    platform::LogSink previous;
};
