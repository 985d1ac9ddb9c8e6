// The processor count follows the affinity mask, so a program limited to
// some cores plans its threads for those.
#include "platform/Processors.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <thread>

namespace {

TEST(UsableProcessors, FollowTheAffinityMask) {
    EXPECT_GE(platform::usableProcessors(), 1);
    int onOneCore = 0;
    // The mask is per thread: a thread of its own is limited and then ends.
    std::thread limited([&onOneCore] {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(sched_getcpu(), &one);
        if (sched_setaffinity(0, sizeof one, &one) == 0) onOneCore = platform::usableProcessors();
    });
    limited.join();
    EXPECT_EQ(onOneCore, 1);
}

}  // namespace
