#include "platform/end/BoundedEnd.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include "tests/support/ChildProcess.h"

namespace {

using namespace std::chrono_literals;

// Once the end is armed, a process that hangs ends with the code given when
// the limit is over; one that ends sooner ends as it would have.
TEST(BoundedEnd, AProcessThatHangsEndsWhenTheLimitIsOver) {
    const struct {
        const char* name;
        bool hangs;
        std::chrono::milliseconds limit;
        int code;
    } rows[] = {
        {"hangs", true, 50ms, 5},
        {"ends sooner", false, 10min, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const pid_t child = ::fork();
        if (child == 0) {
            platform::boundedEnd::arm(5, row.limit);
            // Its own end made as a forked child's: the leak check of an
            // ordinary exit would count what the test process's other
            // threads (a start's calls' thread) left, which the child has not.
            if (!row.hangs) ::_exit(0);
            for (;;) ::pause();
        }
        int status = 0;
        ASSERT_TRUE(waitForChild(child, status));
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == row.code) << status;
    }
}

}  // namespace
