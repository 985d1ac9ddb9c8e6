#include "fuzz/support/InputThreads.h"

#include <chrono>
#include <filesystem>
#include <iterator>
#include <thread>

namespace fuzz {
namespace {

// The threads of this process, as the kernel lists them: one leaves the
// list only once it has run everything it runs on its way out.
std::size_t threadCount() {
    return static_cast<std::size_t>(
        std::distance(std::filesystem::directory_iterator("/proc/self/task"),
                      std::filesystem::directory_iterator()));
}

}  // namespace

InputThreads::InputThreads() : before(threadCount()) {}

InputThreads::~InputThreads() {
    while (threadCount() > before) std::this_thread::sleep_for(std::chrono::microseconds(100));
}

}  // namespace fuzz
