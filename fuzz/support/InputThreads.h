#pragma once

#include <cstddef>

namespace fuzz {

// The threads an input started, waited for when the input ends. The program
// leaves some threads to end on their own (a hold's creation, detached so
// that a folder that does not answer cannot hold the start): one still
// ending when the input returns holds what it frees on its way out (its
// thread-local destructors' list), which the leak check, run between inputs,
// would take for a leak. Waiting for the threads themselves, not for a
// time, hides nothing: what a finished thread left is still found, and a
// thread that never ends stops the run at libFuzzer's timeout.
class InputThreads {
public:
    InputThreads();
    ~InputThreads();
    InputThreads(const InputThreads&) = delete;
    InputThreads& operator=(const InputThreads&) = delete;

private:
    std::size_t before;
};

}  // namespace fuzz
