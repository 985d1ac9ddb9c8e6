#include "storage/TFixedRecordBeatList.h"

#include <algorithm>
#include <climits>

#include "model/TSignal.h"
#include "platform/Errors.h"
#include "storage/LittleEndian.h"

namespace {

int checkedChannels(TSignal* signal, int mode) {
    if (mode != storage::RawFile::kOpenExisting && mode != storage::RawFile::kCreate)
        throw EHolterError("invalid open mode");
    const int channels = signal != nullptr ? signal->getChannelCount() : 0;
    if (channels < 1 || channels > TSignal::kMaxChannels) throw EHolterError("invalid signal");
    return channels;
}

}  // namespace

TFixedRecordBeatList::TFixedRecordBeatList(TSignal* signal, const char* path, int mode,
                                           const storage::BeatRecordLayout& layout, int headerSize)
    : signal(signal),
      path(path != nullptr ? path : ""),
      layout(layout),
      channels(checkedChannels(signal, mode)),
      recordSize(layout.recordSize(channels)),
      headerSize(headerSize),
      record(static_cast<std::size_t>(recordSize)) {}

void TFixedRecordBeatList::attach(storage::RawFile openFile) {
    file = std::move(openFile);
    const long long records = std::max(0LL, (file.size() - headerSize) / recordSize);
    count = static_cast<int>(std::min<long long>(records, INT_MAX));
}

long long TFixedRecordBeatList::offsetOf(int index) const {
    return headerSize + static_cast<long long>(index) * recordSize;
}

bool TFixedRecordBeatList::getBeat(int index, TBeat& beat) const {
    if (index < 0 || index >= count) return false;
    if (file.readAt(offsetOf(index), record.data(), record.size()) != record.size()) return false;
    beat.reset();
    beat.setIdAndSignal(index, signal);
    storage::decodeBeat(record.data(), channels, layout, beat);
    return true;
}

int TFixedRecordBeatList::addBeat(const TBeat& beat) {
    storage::encodeBeat(beat, channels, layout, record.data());
    file.writeAt(offsetOf(count), record.data(), record.size());
    return count++;
}

void TFixedRecordBeatList::setBeat(const TBeat& beat) {
    if (beat.id < 0 || beat.id >= count) return;
    storage::encodeBeat(beat, channels, layout, record.data());
    file.writeAt(offsetOf(beat.id), record.data(), record.size());
}

// Only the class id field changes; every other byte of the record stays.
void TFixedRecordBeatList::writeClassId(int index, int classId) {
    if (index < 0 || index >= count) return;
    unsigned char field[4];
    storage::le::putI32(field, classId);
    file.writeAt(offsetOf(index) + layout.classIdOffset, field, sizeof field);
}

void TFixedRecordBeatList::deleteBeat(int index) { writeClassId(index, -1); }

void TFixedRecordBeatList::undeleteBeat(int index) { writeClassId(index, 0); }
