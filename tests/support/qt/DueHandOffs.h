#pragma once

namespace platform {
class ServedWait;
}

// Serves the wait `served` until it holds a worker thread's call (a queued
// run for a platform::WorkerHandOff); false when not within 10 s, which
// only a broken test waits.
bool servedUntilDue(platform::ServedWait& served);
