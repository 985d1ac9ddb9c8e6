#pragma once

#include "platform/hold/HoldOwner.h"

// Programs a database folder's hold may name, as tests of the hold find them.

// A program of another computer that took the folder at a known time
// (2025-12-15 11:00 UTC): one no test process can be taken for, whose
// process cannot be checked from here.
platform::HoldOwner anotherComputersProgram();

// A program of this computer whose process has ended.
platform::HoldOwner endedProgramHere();
