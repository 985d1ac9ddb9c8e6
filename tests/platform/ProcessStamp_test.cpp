#include "platform/ProcessStamp.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "tests/support/EndedProcess.h"

namespace {

TEST(ProcessStamp, TheCallersStampNamesItsPidAndIsRunning) {
    const std::string stamp = platform::currentProcessStamp();
    EXPECT_EQ(stamp.substr(0, stamp.find(' ')), std::to_string(::getpid()));
    EXPECT_TRUE(platform::isRunningProcessStamp(stamp));
}

// Every text that does not match a running process exactly.
TEST(ProcessStamp, AnythingButTheStampOfARunningProcessIsNotRunning) {
    const std::string own = platform::currentProcessStamp();
    const std::string ended = std::to_string(endedProcessId()) + own.substr(own.find(' '));
    const std::string otherBoot = own.substr(0, own.rfind(' ') + 1) + "another-boot";
    for (const std::string& text :
         {std::string(), std::string("1"), std::to_string(::getpid()), std::string("abc"),
          std::string("-5 1 x"), ended, otherBoot, own + " "})
        EXPECT_FALSE(platform::isRunningProcessStamp(text)) << text;
}

}  // namespace
