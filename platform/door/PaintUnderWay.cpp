/*
 * Counts live objects per thread, so each must be destroyed on the thread that made it.
 */
#include "platform/door/PaintUnderWay.h"

namespace platform::heldCalls {

namespace {

thread_local int paints = 0;

}  // namespace

PaintUnderWay::PaintUnderWay() { ++paints; }

PaintUnderWay::~PaintUnderWay() { --paints; }

bool PaintUnderWay::now() { return paints > 0; }

}  // namespace platform::heldCalls
