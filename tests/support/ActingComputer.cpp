#include "tests/support/ActingComputer.h"

#include <utility>

#include "platform/sharing/ProcessStamp.h"

void actAsComputer(std::string host, std::string machine) {
    // The computer the program read once is a variable it hands out as a
    // constant, so that it may be written here.
    const_cast<platform::Computer&>(platform::thisComputer()) =
        platform::Computer{std::move(host), std::move(machine)};
}
