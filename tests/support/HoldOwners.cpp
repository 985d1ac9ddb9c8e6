/*
 * Builds hold owners for tests, one from fixed values and one from this process with its stamp
 * replaced.
 */
#include "tests/support/HoldOwners.h"

#include <string>

#include "platform/files/Folders.h"
#include "tests/support/EndedProcess.h"

platform::HoldOwner anotherComputersProgram() {
    platform::HoldOwner owner;
    owner.stamp = "4242 100 another-boot";
    owner.host = "puesto-2";
    owner.machine = "0123456789abcdef0123456789abcdef";
    owner.user = "ana";
    owner.since = 1765796400;
    return owner;
}

platform::HoldOwner endedProgramHere() {
    platform::HoldOwner owner = platform::HoldOwner::ofThisProcess();
    // The boot id is this computer's current one, so only the process id in the stamp belongs to
    // something gone.
    owner.stamp = std::to_string(endedProcessId()) + " 100 " +
                  platform::firstLineOf("/proc/sys/kernel/random/boot_id");
    return owner;
}
