/*
 * Counts the calling thread's live objects: of two nested, ending one leaves 1, still refusing.
 */
#include "platform/door/WaitsRefused.h"

namespace platform::heldCalls {

namespace {

thread_local int refusing = 0;

}  // namespace

WaitsRefused::WaitsRefused() { ++refusing; }

WaitsRefused::~WaitsRefused() { --refusing; }

bool WaitsRefused::now() { return refusing > 0; }

}  // namespace platform::heldCalls
