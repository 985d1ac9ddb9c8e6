/*
 * Checks that log records go to the installed sink, that a capture takes them over for its scope,
 * and that an empty sink drops them. Each test puts back the sink setLogSink returned, because a
 * sink stays installed after the test that set it.
 */
#include "platform/Log.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(Log, CaptureCollectsRecordsAndRestoresTheSink) {
    std::vector<std::string> outer;
    const LogSink original =
        setLogSink([&](const LogRecord& r) { outer.push_back(r.module + ":" + r.text); });
    {
        LogCapture capture;
        logWarning("storage", "STUDIES: bad id \"x\"");
        logMessage(LogLevel::Debug, "engine", "block 3");
        const auto records = capture.records();
        ASSERT_EQ(records.size(), 2u);
        EXPECT_EQ(records[0].level, LogLevel::Warning);
        EXPECT_EQ(records[0].module, "storage");
        EXPECT_EQ(records[0].text, "STUDIES: bad id \"x\"");
        EXPECT_EQ(records[1].level, LogLevel::Debug);
    }
    // Logged after the capture has ended, so outer gets this record alone and neither of the two
    // captured ones.
    logError("devices", "timeout");
    EXPECT_EQ(outer, (std::vector<std::string>{"devices:timeout"}));
    setLogSink(original);
}

TEST(Log, EmptySinkDiscards) {
    const LogSink original = setLogSink(nullptr);
    logInfo("app", "nothing happens");
    setLogSink(original);
}
