// The USB recorder's answers, from the simulated recorder: its header block,
// its recording's data blocks and its event-mark table. A header the host
// refuses gives EHolterError; otherwise the download yields at most what the
// recorder sent, in blocks of at most 528 bytes, and the marks fit the table.
// Input: the header answer and the event answer (FuzzedDataProvider strings),
// then the recording.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>

#include "devices/TSimulatedDriver.h"
#include "devices/TSimulatedRecorder.h"
#include "devices/TUSBHolterDevice.h"
#include "devices/TUSBSource.h"
#include "devices/UsbProtocol.h"
#include "fuzz/support/FuzzFolder.h"
#include "platform/Errors.h"

namespace {

// Takes the values as text so that a seed can also carry ones that are no number. The answer is
// padded with spaces to exactly one block.
std::string headerOf(const std::string& version, const std::string& rate, const std::string& gain) {
    const auto header = usb_protocol::encodeHeader({{"version", version},
                                                    {"sampling_rate", rate},
                                                    {"gain", gain},
                                                    {"serial_number", "SN0042"},
                                                    {"model", "HM-3"}});
    std::string answer(header.begin(), header.end());
    answer.resize(usb_protocol::kBlockSize, ' ');
    return answer;
}

std::string eventsOf(int rate) {
    // The rate must be the one in the header seed, so that both answers describe the same
    // recording.
    const auto table = usb_protocol::encodeEventTable({3, 40, 41, 1000}, rate);
    return {table.begin(), table.end()};
}

std::string recording(std::size_t bytes) {
    std::string data(bytes, '\0');
    // The bytes run 7, 38, 69 and repeat only after 256, which does not divide 528, so
    // neighbouring blocks of that size differ.
    for (std::size_t i = 0; i < bytes; ++i) data[i] = static_cast<char>(i * 31 + 7);
    return data;
}

void readMarks(TUSBHolterDevice& device) {
    const int eventTableSize = device.getEventTableSize();
    // Checked before the size is used below, where a negative value would become a huge
    // allocation. The upper bound is 3960 marks.
    fuzz::require(eventTableSize >= 0 && eventTableSize <= 30 * 132,
                  "an event table beyond the protocol's");
    std::vector<double> times(static_cast<std::size_t>(eventTableSize));
    const int marks = device.readEventMarks(times);
    // The result -1 is accepted as well; the loop below then checks nothing.
    fuzz::require(marks >= -1 && marks <= eventTableSize, "more marks than the table holds");
    for (int i = 0; i < marks; ++i)
        fuzz::require(std::isfinite(times[static_cast<std::size_t>(i)]),
                      "a mark time is not finite");
}

// Runs the download as begin, reads while data is left, then end. The total is checked after each
// read, so surplus data is caught at the block that brings it.
void stream(TUSBSource& source, std::size_t sent) {
    std::vector<std::uint8_t> block(usb_protocol::kBlockSize);
    std::size_t received = 0;
    source.begin();
    while (source.hasMoreData()) {
        const int got = source.read(block);
        fuzz::require(got >= -1 && got <= static_cast<int>(block.size()),
                      "a read beyond the block");
        // Adding -1 as an unsigned size would wrap the total.
        if (got > 0) received += static_cast<std::size_t>(got);
        fuzz::require(received <= sent, "more data than the recorder sent");
        // An empty or failed read ends the download even if the source still reports more data;
        // otherwise the loop could spin forever.
        if (got <= 0) break;
    }
    source.end();
    // The range must hold after a download that was cut short or empty, too.
    const int progress = source.getProgress();
    fuzz::require(progress >= 0 && progress <= 100, "progress outside 0..100");
}

}  // namespace

void writeSeeds(const std::filesystem::path& folder) {
    const std::pair<const char*, int> kinds[] = {{"01", 100}, {"02", 250}};
    for (const auto& [version, rate] : kinds) {
        const std::string name = std::string("kind-") + version;
        // The parts stand in the order the target consumes them: header, events, then the raw
        // recording. Its 1684 bytes make three full blocks and a partial one of 100.
        fuzz::writeSeed(folder, name,
                        fuzz::providerString(headerOf(version, std::to_string(rate), "2.5")) +
                            fuzz::providerString(eventsOf(rate)) + recording(3 * 528 + 100));
    }
    // A gain that is no number, an empty event answer and a recording of one block plus 72 bytes.
    fuzz::writeSeed(folder, "unchecked-kind",
                    fuzz::providerString(headerOf("07", "500", "x")) + fuzz::providerString("") +
                        recording(600));
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    // The limit of two blocks leaves room for answers longer than a real header block. The
    // recording must be taken last, since it uses up the rest of the input.
    const std::string header = input.ConsumeRandomLengthString(2 * usb_protocol::kBlockSize);
    const std::string events = input.ConsumeRandomLengthString(31 * usb_protocol::kBlockSize);
    const std::vector<std::uint8_t> recorded = input.ConsumeRemainingBytes<std::uint8_t>();

    TSimulatedRecorder recorder;
    recorder.setLogging(false);
    // The answers are set before the device is built, because a refused header already throws from
    // its construction. The recorder is declared first, so it is destroyed after the device and
    // the source.
    recorder.setHeaderAnswer({header.begin(), header.end()});
    recorder.setEventAnswer({events.begin(), events.end()});
    recorder.setRecording(recorded);
    std::unique_ptr<TUSBHolterDevice> device;
    try {
        device = std::make_unique<TUSBHolterDevice>(std::make_unique<TSimulatedDriver>(recorder),
                                                    recorder.clock());
    } catch (const EHolterError&) {
        // A refusal is a valid outcome. Another type of exception is not caught here and ends the
        // run as a finding.
        return 0;
    }
    const SourceParameters format = device->getParameters();
    fuzz::require(format.channels >= 1 && format.channels <= 4 && format.samplingRate > 0,
                  "the device hands out a format no signal can have");
    // The marks are read while this function still owns the device; the move into the source
    // leaves the pointer null.
    readMarks(*device);
    TUSBSource source(std::move(device));
    stream(source, recorded.size());
    return 0;
}
