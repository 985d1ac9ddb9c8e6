/*
 * Connects a holter device to a simulated recorder and supplies the predictable recordings and
 * header fields that tests compare against.
 */
#include "devices/support/SimulatedLink.h"

#include "devices/TSimulatedDriver.h"

// The recorder must outlive the returned device, whose driver works on it by reference, up to the
// close on destruction.
std::unique_ptr<TUSBHolterDevice> connect(TSimulatedRecorder& recorder) {
    return std::make_unique<TUSBHolterDevice>(std::make_unique<TSimulatedDriver>(recorder),
                                              recorder.clock());
}

std::uint8_t patternByte(std::uint64_t offset) {
    // Multiplying by 7 alone would repeat every 256 bytes. The second term shifts the pattern:
    // offset 0 gives 0, offset 256 gives 1793 & 0xFF = 1, so misplaced data shows.
    return static_cast<std::uint8_t>((offset * 7 + offset / 251) & 0xFF);
}

std::vector<std::uint8_t> patternBytes(std::size_t count) {
    std::vector<std::uint8_t> bytes(count);
    for (std::size_t i = 0; i < count; ++i) bytes[i] = patternByte(i);
    return bytes;
}

// Leaves out the checksum, so a test that needs a wrong one adds that field itself.
std::map<std::string, std::string> headerFields(const std::string& version, const std::string& rate,
                                                const std::string& gain) {
    return {{"version", version},     {"sampling_rate", rate}, {"channel_count", "3"},
            {"bits_per_sample", "8"}, {"resolution", "8"},     {"rf", "1"},
            {"gain", gain},           {"date", "01/02/2024"},  {"serial_number", "SN0042"},
            {"model", "R3"},          {"comments", "simulado"}};
}
