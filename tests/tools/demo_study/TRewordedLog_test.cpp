#include "tools/demo_study/TRewordedLog.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/Log.h"

namespace {

// Every text of the list is told in its other wording, wherever it falls in
// a record and however often; the rest of the record is written as the log
// writes it. At the end, the log writes where it did before.
TEST(TRewordedLog, WritesEachRecordWithItsTextsReworded) {
    const platform::LogCapture before;
    {
        const TRewordedLog log({{"ya no está", "is gone"}, {"carpeta", "folder"}});
        testing::internal::CaptureStderr();
        platform::logError("storage", "not saved: ya no está; ya no está la carpeta");
        platform::logWarning("platform", "nothing to reword");
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "[storage] error: not saved: is gone; is gone la folder\n"
                  "[platform] warning: nothing to reword\n");
    }
    platform::logInfo("storage", "after");
    ASSERT_EQ(before.records().size(), 1u);
    EXPECT_EQ(before.records()[0].text, "after");
}

}  // namespace
