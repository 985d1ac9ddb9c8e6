// The ".beats" file in both layouts, opened as the database opens it (the
// version probe picks the layout): every whole record is readable, forwards
// and backwards, and reading never changes the file. Input: a channel-count
// byte, then the file.
#include "fuzz/support/FuzzFolder.h"
#include "fuzz/support/ScratchSignal.h"
#include "model/TBeat.h"
#include "platform/Errors.h"
#include "storage/TRawFileBeatList.h"
#include "storage/TRawFileBeatListV00.h"

namespace {

// A version above 0 selects the current layout, and 0 or less the older one. Both come back as the
// shared base type, so the caller needs a dynamic_cast to tell which was chosen.
std::unique_ptr<TFixedRecordBeatList> openBeats(TSignal* signal, const std::string& path) {
    if (TRawFileBeatList::getFileVersion(path.c_str()) > 0)
        return std::make_unique<TRawFileBeatList>(signal, path.c_str(), 0);
    return std::make_unique<TRawFileBeatListV00>(signal, path.c_str(), 0);
}

void writeBeats(TBeatList& list, TSignal* signal, int count) {
    for (int i = 0; i < count; ++i) {
        TBeat beat(i, signal);
        beat.time = 0.8 * i;
        beat.duration = 0.1;
        // Class ids cycle through -1, 0 and 1, so five beats get -1, 0, 1, -1, 0.
        beat.classId = i % 3 - 1;
        beat.setValue(TBeat::RR, 0.8);
        // Even beats get no spike value, while beats 1 and 3 get 200 and 600.
        beat.setValue(TBeat::PACEMAKER_SPIKE, i % 2 == 0 ? 0 : 200.0 * i);
        for (int channel = 0; channel < signal->getChannelCount(); ++channel) {
            beat.setChannelValue(channel, TBeat::R_WAVE, 0.8 * i + 0.04);
            beat.setChannelValue(channel, TBeat::QRS_AMPLITUDE, 40000.0 * (channel + 1));
        }
        list.addBeat(beat);
    }
}

// The list type decides the layout written. Both types take the same constructor arguments, so one
// body serves for either.
template <class List>
void writeSeed(const std::filesystem::path& folder, const std::string& name, int channels) {
    const auto& scratch = fuzz::freshScratchFolder();
    TSignal* signal = fuzz::emptySignal(channels);
    const auto path = scratch / "seed.beats";
    {
        // The list is destroyed at the end of this scope, before the file is read back, so the
        // seed holds the finished file.
        List list(signal, path.c_str(), 1);
        writeBeats(list, signal, 5);
    }
    fuzz::writeSeed(folder, name,
                    std::string(1, static_cast<char>(channels - 1)) + fuzz::readBytes(path));
}

}  // namespace

void writeSeeds(const std::filesystem::path& folder) {
    writeSeed<TRawFileBeatList>(folder, "current-3", 3);
    writeSeed<TRawFileBeatList>(folder, "current-1", 1);
    writeSeed<TRawFileBeatListV00>(folder, "older-2", 2);
    writeSeed<TRawFileBeatListV00>(folder, "older-4", 4);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The channel byte must exist before data[0] is read and size - 1 is formed.
    if (size == 0) return 0;
    const auto& folder = fuzz::freshScratchFolder();
    TSignal* signal = fuzz::emptySignal(fuzz::channelsOf(data[0]));
    const std::string path = (folder / "00000001.beats").string();
    const std::string_view original = fuzz::asText(data + 1, size - 1);
    fuzz::writeBytes(path, original);

    const auto beats = openBeats(signal, path);
    // The arithmetic is signed because a file shorter than the header gives a negative body, which
    // the check below raises to 0 records. Only the current layout has a header to subtract.
    const long long body =
        static_cast<long long>(original.size()) -
        (dynamic_cast<TRawFileBeatList*>(beats.get()) ? TRawFileBeatList::kHeaderSize : 0);
    // Integer division drops an incomplete last record: a body of two and a half records must
    // count as 2.
    fuzz::require(beats->getCount() == std::max(0LL, body) / beats->getRecordSize(),
                  "the count is not the number of whole records");
    TBeat beat;
    for (int i = 0; i < beats->getCount(); ++i)
        fuzz::require(beats->getBeat(i, beat), "a whole record is unreadable");
    // The backward pass ignores the results and only exercises the reads, from the last index down
    // to 0.
    for (int i = beats->getCount() - 1; i >= 0; --i) beats->getPreviousBeat(i, beat);
    // The count itself is the first index past the end, and for an empty list that is index 0,
    // which must be refused too.
    fuzz::require(!beats->getBeat(beats->getCount(), beat), "a beat past the end was read");
    // The list is still open here, so this covers the reads above but not what closing does.
    fuzz::require(fuzz::readBytes(path) == original, "reading changed the file");
    return 0;
}
