#pragma once

#include <filesystem>
#include <memory>

#include "tests/support/Gate.h"

// The calls the calling thread makes on a held folder (one this process
// holds: platform/door/HeldFolders.h) while the folder does not answer: they are
// routed (platform/door/HeldCalls.h), and one of them is held in the kernel, so
// that every later one is refused at once (platform::EFolderUnreachable)
// until answer() lets the held call return, as a network folder that
// answers again. The thread's calls stop being routed when the object dies.
class SilentFolderCalls {
public:
    explicit SilentFolderCalls(const std::filesystem::path& folder);
    ~SilentFolderCalls();
    SilentFolderCalls(const SilentFolderCalls&) = delete;
    SilentFolderCalls& operator=(const SilentFolderCalls&) = delete;

    // The held call returns; back once it has, so the next call is made.
    void answer();

private:
    // Makes a call there and leaves it held in the kernel; false when it was
    // abandoned before the door's thread began it (a loaded machine), and
    // so never made.
    bool holdCall(const std::filesystem::path& folder);

    std::shared_ptr<Gate> call;
};
