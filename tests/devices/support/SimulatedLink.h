#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "devices/TSimulatedRecorder.h"
#include "devices/TUSBHolterDevice.h"

// A device on a handle of the simulated recorder, on the recorder's clock.
std::unique_ptr<TUSBHolterDevice> connect(TSimulatedRecorder& recorder);

// A recognisable byte for every offset of a simulated recording.
std::uint8_t patternByte(std::uint64_t offset);
std::vector<std::uint8_t> patternBytes(std::size_t count);

// A valid header of the given kind: version, rate, gain.
std::map<std::string, std::string> headerFields(const std::string& version, const std::string& rate,
                                                const std::string& gain);
