/*
 * Keeps one set of times for the whole process; set changes what earlier references read.
 */
#include "platform/hold/HoldPace.h"

namespace platform {
namespace {

HoldPace& inForce() {
    static HoldPace pace;
    return pace;
}

}  // namespace

const HoldPace& HoldPace::current() { return inForce(); }

void HoldPace::set(const HoldPace& pace) { inForce() = pace; }

}  // namespace platform
