#include "storage/TFixedRecordBeatList.h"

#include <algorithm>
#include <climits>

#include "model/TSignal.h"
#include "platform/Errors.h"
#include "platform/Log.h"
#include "platform/end/UnsavedWork.h"
#include "platform/numbers/NumberText.h"
#include "platform/text/Translation.h"
#include "storage/LittleEndian.h"
#include "storage/TableFile.h"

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
      record(static_cast<std::size_t>(recordSize)),
      window(static_cast<std::size_t>(recordSize) * kWindowRecords),
      appendedRecords(static_cast<std::size_t>(recordSize) * kAppendRecords) {}

TFixedRecordBeatList::~TFixedRecordBeatList() {
    try {
        flush();
    } catch (const EHolterError&) {  // nothing to tell: the list is going away
    }
}

// What is held is forgotten only once written: a write that failed leaves
// it held, for the next write or a save before the study closes.
void TFixedRecordBeatList::flush() const {
    writeKeptRewrites();
    if (appended == 0) return;
    const int first = count - appended;
    file.writeAt(offsetOf(first), appendedRecords.data(),
                 static_cast<std::size_t>(count - first) * recordSize);
    appended = 0;
}

void TFixedRecordBeatList::writeKeptRewrites() const {
    if (keptTo <= keptFrom) return;
    file.writeAt(offsetOf(windowFirst) + static_cast<long long>(keptFrom), window.data() + keptFrom,
                 keptTo - keptFrom);
    keptFrom = keptTo = 0;
}

bool TFixedRecordBeatList::hasChanges() { return appended > 0 || keptTo > keptFrom; }

// Told saved once on the disk.
void TFixedRecordBeatList::saveChanges() {
    flush();
    file.flush();
}

// The records held back go, and the window is read again from the file.
void TFixedRecordBeatList::dropChanges() {
    count -= appended;
    appended = 0;
    keptFrom = keptTo = 0;
    windowCount = 0;
}

std::string TFixedRecordBeatList::changesName() const {
    return platform::unsavedWork::named(platform::translate("los latidos (%s)"), path);
}

void TFixedRecordBeatList::attach(storage::RawFile openFile) {
    file = std::move(openFile);
    const long long stored = std::max(0LL, file.size() - headerSize);
    const long long records = stored / recordSize;
    count = static_cast<int>(std::min<long long>(records, INT_MAX));
    found.endedInsideARecord = stored % recordSize != 0;
    leaveOutBeatsPastTheSignal();
    keepDamagedFile();
}

// Beats are stored in time order, so beats past the end of the signal (a
// recording cut short, a damaged tail) are the last records. Each is read by
// its time field alone, from the end, until one lies inside the signal.
void TFixedRecordBeatList::leaveOutBeatsPastTheSignal() {
    if (signal->getSampleCount() <= 0) return;
    const long long endMs = static_cast<long long>(signal->getDuration() * 1000.0);
    const int stored = count;
    long long laterMs = LLONG_MAX;
    while (count > 0) {
        unsigned char field[4];
        file.readAt(offsetOf(count - 1), field, sizeof field);
        const long long timeMs = storage::le::getI32(field);
        if (timeMs >= 0 && timeMs <= endMs) break;
        if (count == stored) found.storedUpTo = static_cast<double>(timeMs) * 0.001;
        found.pastTheSignalInOrder = found.pastTheSignalInOrder && timeMs >= 0 && timeMs <= laterMs;
        laterMs = timeMs;
        --count;
    }
    found.pastTheSignal = stored - count;
    if (count < stored)
        platform::logWarning("storage", path + ": " + platform::formatInt(stored - count) +
                                            " beats past the end of the signal left out");
}

// Only a new processing rewrites the file (from its start), so a copy taken
// now keeps everything it held.
void TFixedRecordBeatList::keepDamagedFile() {
    if (!found.endedInsideARecord && found.pastTheSignalInOrder) return;
    found.keptAs = copyDamagedFileAside(path).string();
    platform::logWarning("storage", path + ": damaged; kept as " + found.keptAs);
}

long long TFixedRecordBeatList::offsetOf(int index) const {
    return headerSize + static_cast<long long>(index) * recordSize;
}

bool TFixedRecordBeatList::getBeat(int index, TBeat& beat) const {
    if (index < 0 || index >= count) return false;
    const unsigned char* stored = recordInWindow(index);
    if (stored == nullptr) return false;
    beat.reset();
    beat.setIdAndSignal(index, signal);
    storage::decodeBeat(stored, channels, layout, beat);
    return true;
}

const unsigned char* TFixedRecordBeatList::recordInWindow(int index) const {
    if (index < windowFirst || index >= windowFirst + windowCount) loadWindow(index);
    if (index < windowFirst || index >= windowFirst + windowCount) return nullptr;
    return window.data() + static_cast<std::size_t>(index - windowFirst) * recordSize;
}

void TFixedRecordBeatList::loadWindow(int index) const {
    flush();  // also the rewrites kept in the window it replaces
    // A walk backwards (getPreviousBeat) reads the records before index.
    const bool backwards = windowCount > 0 && index < windowFirst;
    // Empty until read: a read refused (a folder that does not answer)
    // leaves no window of the old records under the new first index.
    windowCount = 0;
    windowFirst = backwards ? std::max(0, index - kWindowRecords + 1) : index;
    const int records = std::min(kWindowRecords, count - windowFirst);
    const std::size_t got = file.readAt(offsetOf(windowFirst), window.data(),
                                        static_cast<std::size_t>(records) * recordSize);
    // Only records the file holds whole are taken.
    windowCount = static_cast<int>(got / static_cast<std::size_t>(recordSize));
}

unsigned char* TFixedRecordBeatList::heldBytes(long long offset, std::size_t n) {
    const long long heldFrom = offsetOf(count - appended);
    if (appended == 0 || offset < heldFrom || offset + static_cast<long long>(n) > offsetOf(count))
        return nullptr;
    return appendedRecords.data() + (offset - heldFrom);
}

void TFixedRecordBeatList::rewrite(long long offset, const unsigned char* bytes, std::size_t n) {
    unsigned char* held = heldBytes(offset, n);
    if (held != nullptr) {
        std::copy_n(bytes, n, held);
        return;
    }
    const long long first = offsetOf(windowFirst);
    const bool inWindow = offset >= first &&
                          offset + static_cast<long long>(n) <= offsetOf(windowFirst + windowCount);
    if (holding && inWindow) {
        const auto from = static_cast<std::size_t>(offset - first);
        keptFrom = keptTo > keptFrom ? std::min(keptFrom, from) : from;
        keptTo = std::max(keptTo, from + n);
        std::copy_n(bytes, n, window.data() + from);
        return;
    }
    flush();
    file.writeAt(offset, bytes, n);
    if (inWindow) std::copy_n(bytes, n, window.data() + (offset - first));
}

int TFixedRecordBeatList::addBeat(const TBeat& beat) {
    if (appended == kAppendRecords) flush();
    storage::encodeBeat(beat, channels, layout,
                        appendedRecords.data() + static_cast<std::size_t>(appended) * recordSize);
    ++appended;
    return count++;
}

void TFixedRecordBeatList::setBeat(const TBeat& beat) {
    if (beat.id < 0 || beat.id >= count) return;
    storage::encodeBeat(beat, channels, layout, record.data());
    rewrite(offsetOf(beat.id), record.data(), record.size());
}

// Only the class id field changes; every other byte of the record stays.
void TFixedRecordBeatList::writeClassId(int index, int classId) {
    if (index < 0 || index >= count) return;
    unsigned char field[4];
    storage::le::putI32(field, classId);
    rewrite(offsetOf(index) + layout.classIdOffset, field, sizeof field);
}

void TFixedRecordBeatList::deleteBeat(int index) { writeClassId(index, -1); }

void TFixedRecordBeatList::undeleteBeat(int index) { writeClassId(index, 0); }
