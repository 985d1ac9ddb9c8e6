#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/THolterEventList.h"
#include "model/TStudyFileNotice.h"
#include "storage/IKeptChanges.h"
#include "storage/TReplacedFile.h"

class THolterEvent;
class TSignal;
namespace storage {
class ByteReader;
}  // namespace storage

// The events of a study, held whole in memory and stored in its ".events"
// file: no header, one 273-byte record per event in list order (start and
// duration as little-endian doubles in seconds, the text in a 256-byte field
// ending with a NUL, the in-report flag byte).
//
// - Mode 0 reads every record ("error opening file: <path>" when the file cannot be
//   opened for update); mode 1 creates or empties it ("error creating file: <path>");
//   other modes throw "invalid open mode".
// - Reading goes field by field: an incomplete last record still gives an
//   event with the fields it holds whole and every character of a text
//   field the file's end cuts. A text field without a NUL gives its first
//   255 characters. A record whose start or duration is not a
//   finite, non-negative number is damaged and skipped. An event reaching
//   past the end of the recording is kept as stored (an event's length is
//   never checked against the recording); it is clamped where it is drawn.
// - A file with an incomplete or skipped record is copied aside (as
//   TableFile's copyDamagedFileAside names it) before anything can rewrite
//   it, and the reading logged; openNotice() tells the study open. A
//   record is either read (an event, perhaps the cut last one) or skipped,
//   never both. A copy that fails throws "error copying
//   file: <path>".
// - Texts are UTF-8 in memory and ISO-8859-1 in the file: a text longer than
//   255 characters is cut at a character boundary; characters outside
//   ISO-8859-1 are stored as "?".
// - save() replaces the file atomically: a failed save throws "error writing
//   file: <path>" and leaves the old file as it was. What the file holds is
//   remembered (as read, or as last written): saveChanges() and the
//   destructor write only when the events encode otherwise; the destructor
//   keeps a failure for the user (platform/end/UnsavedWork.h) instead of
//   throwing.
// - Owns its events; `owner` (the study's signal) is only handed to them.
//   UI thread only.
class TRawFileHolterEventList : public THolterEventList, public IKeptChanges {
public:
    static constexpr int kRecordSize = 273;
    static constexpr int kTextField = 256;

    TRawFileHolterEventList(TSignal* owner, const char* path, int mode);
    ~TRawFileHolterEventList() override;

    int getCount() override { return static_cast<int>(events.size()); }
    THolterEvent* getEvent(int index) override;
    THolterEvent* addEvent() override;
    void deleteEvent(int index) override;
    void save() override;
    bool hasChanges() override;
    void saveChanges() override;
    void dropChanges() override;
    std::string changesName() const override;

    const std::string& getPath() const { return path; }
    // Records of the file skipped as damaged (not made events).
    int unreadRecords() const { return unread; }
    // Where the file as read was copied; empty when it read whole.
    const std::string& setAsideCopy() const { return keptAs; }
    // EventsDamaged when the file was not read whole; nothing otherwise.
    std::optional<TStudyFileNotice> openNotice() const;

private:
    struct StoredEvent {
        double start = 0.0;
        double duration = 0.0;
        std::string text;
        bool inReport = true;  // as a new event, for a record cut before its flag
    };
    void readEvents(const std::vector<unsigned char>& bytes);
    // One record into `out`; false at the end of the file. `complete` turns
    // false for a record cut short, which gives the fields it holds whole.
    static bool readRecord(storage::ByteReader& in, StoredEvent& out, bool& complete);
    static bool isUsable(double start, double duration);
    std::string encodeFile() const;

    TSignal* owner;
    std::string path;
    TReplacedFile replaced;
    std::vector<std::unique_ptr<THolterEvent>> events;
    int unread = 0;
    bool lastCut = false;
    std::string keptAs;
};
