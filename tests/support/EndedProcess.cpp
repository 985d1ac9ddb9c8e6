#include "tests/support/EndedProcess.h"

#include <sys/wait.h>
#include <unistd.h>

pid_t endedProcessId() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}
