/*
 * Imitates processes that have ended, by reaping a real child or by rewriting marks.
 */
#include "tests/support/EndedProcess.h"

#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "tests/support/TempFolder.h"

pid_t endedProcessId() {
    const pid_t child = ::fork();
    // _exit skips the exit handlers and stream buffers copied from the parent.
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

void endThisProcessesMarks(const std::filesystem::path& staging) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(staging, error)) {
        if (entry.path().extension() != ".pending") continue;
        std::string mark = readWholeFile(entry.path());
        // Replaces the second blank-separated field: "12 345 x" becomes "12 0 x".
        const auto start = mark.find(' ') + 1;
        mark.replace(start, mark.find(' ', start) - start, "0");
        writeWholeFile(entry.path(), mark);
    }
}
