#pragma once

#include <memory>

#include "devices/IClock.h"
#include "devices/IFtdiDriver.h"

// The driver and clock a TUSBHolterDevice built without arguments talks
// through, chosen at run time by the environment variable RERIDAVO_RECORDER:
//   "sim:<folder>"  the simulated recorder of that folder (header.bin,
//                   data.bin, events.bin, erase.bin), on virtual time; one
//                   recorder per process, so an erase is seen by later links;
//   anything else   the libftdi1 backend when the program was built with it,
//                   else a link that finds no device.
struct TRecorderLink {
    std::unique_ptr<IFtdiDriver> driver;
    IClock* clock = nullptr;

    static TRecorderLink fromEnvironment();
};
