// The memory card's "HOLTER.ECG": its 512-byte header, its event-mark table
// and its samples. A card without a complete recording gives EHolterError;
// otherwise the recording's length, battery marks and patient events are
// read, the samples stream out whole, and nothing writes to the card. Input:
// the header and the event table (FuzzedDataProvider strings, the header
// padded with NULs, the table with empty marks), then the samples.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>

#include "devices/MemoryCardFormat.h"
#include "devices/TMemoryCardHolterDevice.h"
#include "devices/TMemoryCardSource.h"
#include "fuzz/support/FuzzFolder.h"
#include "platform/Errors.h"

namespace {

class ScratchRoots : public TRemovableRoots {
public:
    explicit ScratchRoots(std::filesystem::path root) : root(std::move(root)) {}
    std::vector<std::string> list() const override { return {root.string()}; }

private:
    std::filesystem::path root;
};

std::optional<std::time_t> fixedCreationTime(const std::string&) { return std::time_t{1700000000}; }

std::string cardFile(FuzzedDataProvider& input) {
    std::string header = input.ConsumeRandomLengthString(card_format::kHeaderSize);
    header.resize(card_format::kHeaderSize, '\0');
    std::string table = input.ConsumeRandomLengthString(4 * card_format::kEventWordCount);
    table.resize(4 * card_format::kEventWordCount, '\xFF');
    return header + table + input.ConsumeRemainingBytesAsString();
}

void readDevice(TMemoryCardHolterDevice& device) {
    fuzz::require(device.getRecordingSeconds() >= 0 && std::isfinite(device.getLowBatteryTime()),
                  "a recording length or battery time that cannot be");
    std::vector<double> times(
        static_cast<std::size_t>(TMemoryCardHolterDevice::getEventTableSize()));
    const int marks = device.readEventMarks(times);
    fuzz::require(marks >= -1 && marks <= static_cast<int>(times.size()),
                  "more marks than the table holds");
    device.getParameter("recording_length");
}

void streamSamples(TMemoryCardSource& source, std::size_t samples) {
    std::vector<std::uint8_t> chunk(4096);
    std::size_t received = 0;
    source.begin();
    while (source.hasMoreData()) {
        const int got = source.read(chunk);
        if (got <= 0) break;
        received += static_cast<std::size_t>(got);
    }
    source.end();
    fuzz::require(received == samples, "the samples did not stream out whole");
}

}  // namespace

void writeSeeds(const std::filesystem::path& folder) {
    const auto header = card_format::encodeHeader({{"version", "03"},
                                                   {"sampling_rate", "250"},
                                                   {"gain", "2.5"},
                                                   {"serial_number", "SN0042"}});
    // Two patient events, a low battery mark, then the recorder's stop.
    const auto table =
        card_format::encodeEventTable({250, 2500, 0x80000000u | 5000, 0xC0000000u | 7000});
    const std::string samples(3 * 2500, '\x11');
    fuzz::writeSeed(
        folder, "card",
        fuzz::providerString({reinterpret_cast<const char*>(header.data()), header.size()}) +
            fuzz::providerString({reinterpret_cast<const char*>(table.data()), table.size()}) +
            samples);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const std::string file = cardFile(input);
    const auto root = fuzz::freshScratchFolder() / "card";
    std::filesystem::create_directories(root);
    const auto path = root / card_format::kFileName;
    fuzz::writeBytes(path, file);
    try {
        auto device =
            std::make_unique<TMemoryCardHolterDevice>(ScratchRoots(root), fixedCreationTime);
        readDevice(*device);
        TMemoryCardSource source(std::move(device));
        streamSamples(source, file.size() - card_format::kSampleOffset);
    } catch (const EHolterError&) {
    }
    fuzz::require(fuzz::readBytes(path) == file, "reading changed the card's file");
    return 0;
}
