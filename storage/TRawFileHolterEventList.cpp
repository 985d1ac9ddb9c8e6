#include "storage/TRawFileHolterEventList.h"

#include <cmath>
#include <cstring>

#include "model/THolterEvent.h"
#include "model/TSignal.h"
#include "platform/AtomicFile.h"
#include "platform/Log.h"
#include "platform/NumberText.h"
#include "platform/TextCodec.h"
#include "storage/ByteReader.h"
#include "storage/ByteWriter.h"
#include "storage/RawFile.h"

TRawFileHolterEventList::TRawFileHolterEventList(TSignal* owner, const char* path, int mode)
    : owner(owner), path(path != nullptr ? path : "") {
    // The file is only opened to check that it can be updated (or to create
    // it): every save replaces it whole.
    const storage::RawFile file(this->path, mode);
    if (mode == storage::RawFile::kOpenExisting) readEvents(file.readAll());
}

TRawFileHolterEventList::~TRawFileHolterEventList() {
    try {
        save();
    } catch (const std::exception& e) {
        platform::logError("storage", "events file not saved: " + std::string(e.what()));
    }
}

THolterEvent* TRawFileHolterEventList::getEvent(int index) {
    if (index < 0 || index >= getCount()) return nullptr;
    return events[static_cast<std::size_t>(index)].get();
}

THolterEvent* TRawFileHolterEventList::addEvent() {
    events.push_back(std::make_unique<THolterEvent>(getCount(), owner));
    return events.back().get();
}

void TRawFileHolterEventList::deleteEvent(int index) {
    if (index < 0 || index >= getCount()) return;
    events.erase(events.begin() + index);
}

void TRawFileHolterEventList::readEvents(const std::vector<unsigned char>& bytes) {
    storage::ByteReader in(bytes.data(), bytes.size());
    std::vector<int> skipped;
    StoredEvent stored;
    bool complete = true;
    for (int position = 1; complete && readRecord(in, stored, complete); ++position) {
        if (!isInsideRecording(stored.start, stored.duration)) {
            skipped.push_back(position);
            continue;
        }
        THolterEvent& event = *addEvent();
        event.start = stored.start;
        event.duration = stored.duration;
        event.text = std::move(stored.text);
        event.inReport = stored.inReport;
    }
    if (!skipped.empty())
        platform::logWarning(
            "storage", path + ": " + platform::formatInt(static_cast<long long>(skipped.size())) +
                           " event records skipped, their time is not inside "
                           "the recording (first: record " +
                           platform::formatInt(skipped.front()) + ")");
}

bool TRawFileHolterEventList::readRecord(storage::ByteReader& in, StoredEvent& out,
                                         bool& complete) {
    out = StoredEvent();
    if (!in.f64(out.start)) return false;
    complete = false;
    char text[kTextField];
    unsigned char inReport = 0;
    if (!in.f64(out.duration) || !in.bytes(text, sizeof text)) return true;
    // A field without its NUL gives its first 255 characters.
    const std::size_t length = strnlen(text, kTextField - 1);
    out.text = platform::latin1ToUtf8(std::string_view(text, length));
    if (!in.bytes(&inReport, 1)) return true;
    out.inReport = inReport != 0;
    complete = true;
    return true;
}

// Half a second past the end is allowed for an event closing at the last
// sample. Without a recording (no signal or no samples yet) only the
// numbers themselves are checked.
bool TRawFileHolterEventList::isInsideRecording(double start, double duration) const {
    if (!std::isfinite(start) || !std::isfinite(duration) || start < 0.0 || duration < 0.0)
        return false;
    if (owner == nullptr || owner->getSampleCount() <= 0) return true;
    return start + duration <= owner->getDuration() + kEndTolerance;
}

void TRawFileHolterEventList::save() { platform::writeFileAtomically(path, encodeFile()); }

std::string TRawFileHolterEventList::encodeFile() const {
    storage::ByteWriter out;
    for (const auto& event : events) {
        out.f64(event->start);
        out.f64(event->duration);
        // Cut at a character boundary so that the NUL always fits.
        out.field(platform::latin1Field(event->text, kTextField - 1), kTextField);
        out.u8(event->inReport ? 1 : 0);
    }
    return out.bytes();
}
