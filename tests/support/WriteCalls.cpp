#include "tests/support/WriteCalls.h"

#include <fstream>
#include <string>

long long writeCalls() {
    std::ifstream io("/proc/self/io");
    std::string field;
    long long count = -1;
    while (io >> field >> count)
        if (field == "syscw:") return count;
    return -1;
}
