/*
 * Loads the event records of a study file into memory, hands them out as editable objects, and
 * writes the whole list back when its encoded form differs from the remembered bytes. The
 * constructor gives the bytes it read first to `replaced` and then to readEvents(), which makes
 * the events and sets the damage state that openNotice() reports. Saving, detecting and dropping
 * changes all go through encodeFile(), so two states that encode alike count as equal.
 */
#include "storage/TRawFileHolterEventList.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

#include "model/THolterEvent.h"
#include "platform/Log.h"
#include "platform/end/UnsavedWork.h"
#include "platform/files/AtomicFile.h"
#include "platform/numbers/NumberText.h"
#include "platform/text/TextCodec.h"
#include "platform/text/Translation.h"
#include "storage/ByteReader.h"
#include "storage/ByteWriter.h"
#include "storage/RawFile.h"
#include "storage/TableFile.h"

TRawFileHolterEventList::TRawFileHolterEventList(TSignal* owner, const char* path, int mode)
    : owner(owner), path(path != nullptr ? path : ""), replaced(this->path) {
    // The file is only opened to check that it can be updated (or to create
    // it): every save replaces it whole.
    const storage::RawFile file(this->path, mode);
    if (mode != storage::RawFile::kOpenExisting) return;
    const std::vector<unsigned char> bytes = file.readAll();
    // Remembers the raw bytes, not the encoded events: after a skipped or cut record the two
    // differ, so the list counts as changed from the start.
    replaced.remember(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    readEvents(bytes);
}

TRawFileHolterEventList::~TRawFileHolterEventList() {
    platform::unsavedWork::saveOnTheWayOut(
        "storage", [this] { saveChanges(); }, platform::translate("los eventos (%s)"), path);
}

THolterEvent* TRawFileHolterEventList::getEvent(int index) {
    if (index < 0 || index >= getCount()) return nullptr;
    return events[static_cast<std::size_t>(index)].get();
}

THolterEvent* TRawFileHolterEventList::addEvent() {
    // The count is taken before the list grows, so the first event gets 0. Pointers handed out
    // survive growth, as the vector holds only owning pointers; deleteEvent() ends them.
    events.push_back(std::make_unique<THolterEvent>(getCount(), owner));
    return events.back().get();
}

void TRawFileHolterEventList::deleteEvent(int index) {
    if (index < 0 || index >= getCount()) return;
    events.erase(events.begin() + index);
}

void TRawFileHolterEventList::readEvents(const std::vector<unsigned char>& bytes) {
    storage::ByteReader in(bytes.data(), bytes.size());
    StoredEvent stored;
    bool complete = true;
    // `complete` is tested first, so nothing is read after a cut record. In 600 bytes, two records
    // take 546 and the last 54 give a third event with 38 text bytes.
    while (complete && readRecord(in, stored, complete)) {
        if (!isUsable(stored.start, stored.duration)) {
            ++unread;
            continue;
        }
        lastCut = !complete;
        THolterEvent& event = *addEvent();
        event.start = stored.start;
        event.duration = stored.duration;
        event.text = std::move(stored.text);
        event.inReport = stored.inReport;
    }
    // Bytes too few for a start time end the file without an event.
    if (complete && in.remaining() > 0) ++unread;
    if (unread == 0 && !lastCut) return;
    // A throw here leaves the constructor, so the destructor, which could rewrite the damaged
    // file, never runs.
    keptAs = copyDamagedFileAside(path).string();
    platform::logWarning("storage", path + ": " + platform::formatInt(unread) +
                                        " event records damaged or incomplete; kept as " + keptAs);
}

bool TRawFileHolterEventList::readRecord(storage::ByteReader& in, StoredEvent& out,
                                         bool& complete) {
    out = StoredEvent();
    if (!in.f64(out.start)) return false;
    // Stays false through each early return below; only a record read up to its flag sets it back.
    complete = false;
    if (!in.f64(out.duration)) return true;
    // A field cut short by the file's end gives what it holds; one without
    // its NUL gives its first 255 characters.
    char text[kTextField];
    const std::size_t held = std::min(in.remaining(), sizeof text);
    in.bytes(text, held);
    const std::size_t length = strnlen(text, std::min(held, sizeof text - 1));
    out.text = platform::latin1ToUtf8(std::string_view(text, length));
    unsigned char inReport = 0;
    if (held < sizeof text || !in.bytes(&inReport, 1)) return true;
    out.inReport = inReport != 0;
    complete = true;
    return true;
}

bool TRawFileHolterEventList::isUsable(double start, double duration) {
    // Infinity would pass the sign tests; isfinite() rejects it.
    return std::isfinite(start) && std::isfinite(duration) && start >= 0.0 && duration >= 0.0;
}

std::optional<TStudyFileNotice> TRawFileHolterEventList::openNotice() const {
    if (keptAs.empty()) return std::nullopt;
    TStudyFileNotice notice;
    notice.problem = TStudyFileNotice::Problem::EventsDamaged;
    // Counts the list as it is now, so it matches the file only until events are added or deleted.
    notice.recordsRead = static_cast<int>(events.size());
    notice.recordsLost = unread;
    notice.lastRecordCut = lastCut;
    notice.keptAs = keptAs;
    return notice;
}

void TRawFileHolterEventList::save() { replaced.write(encodeFile()); }

bool TRawFileHolterEventList::hasChanges() { return replaced.differsFrom(encodeFile()); }

void TRawFileHolterEventList::saveChanges() { replaced.writeChanged(encodeFile()); }

// Writes nothing and keeps the events: their present encoding becomes the baseline, so the
// destructor finds no change to save.
void TRawFileHolterEventList::dropChanges() { replaced.remember(encodeFile()); }

std::string TRawFileHolterEventList::changesName() const {
    return platform::unsavedWork::named(platform::translate("los eventos (%s)"), path);
}

// Field order and widths must match readRecord(): 8 + 8 + 256 + 1 = 273 bytes.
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
