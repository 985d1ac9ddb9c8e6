#include "platform/sharing/ProcessStamp.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "tests/support/ChildProcess.h"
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

// A process killed whose parent has not collected its exit status yet is
// still listed by the system, and runs no more: running, then not.
TEST(ProcessStamp, AKilledProcessNotYetCollectedIsNotRunning) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        const std::string stamp = platform::currentProcessStamp();
        (void)!::write(ends[1], stamp.data(), stamp.size());
        for (;;) ::pause();
    }
    ::close(ends[1]);
    char text[256] = {};
    const ssize_t read = readFromChild(ends[0], text, sizeof text - 1);
    ::close(ends[0]);
    ASSERT_GT(read, 0);
    const std::string stamp(text, static_cast<std::size_t>(read));
    EXPECT_TRUE(platform::isRunningProcessStamp(stamp));
    ::kill(child, SIGKILL);
    siginfo_t ended{};
    // Waited for without collecting it: it stays listed as ended.
    ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(child), &ended, WEXITED | WNOWAIT), 0);
    EXPECT_FALSE(platform::isRunningProcessStamp(stamp));
    int status = 0;
    EXPECT_TRUE(waitForChild(child, status));
}

}  // namespace
