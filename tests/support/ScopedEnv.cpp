/*
 * Swaps one environment variable for a scope, remembering whether it was set at all.
 */
#include "tests/support/ScopedEnv.h"

#include <stdlib.h>

ScopedEnv::ScopedEnv(std::string variable, const std::optional<std::string>& value)
    : name(std::move(variable)) {
    // Copied into a string, since the setenv below may invalidate the pointer.
    if (const char* old = std::getenv(name.c_str())) previous = old;
    if (value)
        ::setenv(name.c_str(), value->c_str(), 1);
    else
        ::unsetenv(name.c_str());
}

ScopedEnv::~ScopedEnv() {
    if (previous)
        ::setenv(name.c_str(), previous->c_str(), 1);
    else
        ::unsetenv(name.c_str());
}
