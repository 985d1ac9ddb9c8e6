#pragma once

#include <string>
#include <vector>

#include "model/TBeatList.h"
#include "storage/BeatRecordCodec.h"
#include "storage/IKeptChanges.h"
#include "storage/RawFile.h"

class TSignal;
namespace storage {
class BeatRewriteBatch;
}

// What the two beat-file layouts share: one fixed-size record per beat after
// a header of headerSize bytes. Reads go through a read-ahead window of
// kWindowRecords records in the direction of the walk, so the analyses' walks
// with getNextBeat cost one read per window instead of one per beat.
// Appended records are held and written in runs of up to kAppendRecords,
// since a detection run adds one per beat: the held ones are written before
// any read of the file and any rewrite of a record already in it, by flush()
// and when the list is destroyed, so the bytes of the file are those one
// write per beat would have left. A rewrite (setBeat, deleteBeat,
// undeleteBeat) of a record in the file is written at once, as an edit must
// survive a crash, and kept in the window. During a storage::BeatRewriteBatch
// (a bulk pass such as filling a run's classes) the rewrites of records in
// the window are only kept there, and written in one piece by the next write
// to the file: when the window moves, by flush(), before a rewrite written at
// once after the batch, and when the list is destroyed. The file must not be
// changed by anything else while the list is open, and holds the appended
// beats and kept rewrites for other readers only after flush() or the list's
// end. The record size follows the signal's channel count, which the file
// does not store: the signal must be the one the file was written with, and
// must outlive the list.
//
// - The count is the number of whole records after the header (0 for a file
//   shorter than its header); a trailing partial record is not counted, and
//   addBeat writes at header + count x record size, over such trailing bytes,
//   so that later beats stay aligned. Trailing beats whose time lies outside
//   a signal that has samples (negative, or past its end) are not counted
//   either, and logged. An existing file ending inside a record, or whose
//   records past the signal are no beats in time order, is copied aside
//   (TableFile's copyDamagedFileAside, once per damaged content) before a
//   new processing can empty it; findings() tells the study open.
// - A record that cannot be read whole makes getBeat answer false with the
//   beat untouched. A failed write throws "error writing file: <path>", from the call
//   that writes the held records (a read among them), and keeps them held;
//   the destructor, which cannot throw, leaves the file short of what it
//   failed to write.
// - Not re-entrant (one record buffer); UI thread only.
class TFixedRecordBeatList : public TBeatList, public IKeptChanges {
public:
    ~TFixedRecordBeatList() override;
    TFixedRecordBeatList(const TFixedRecordBeatList&) = delete;
    TFixedRecordBeatList& operator=(const TFixedRecordBeatList&) = delete;

    int getCount() const override { return count; }
    bool getBeat(int index, TBeat& beat) const override;
    int addBeat(const TBeat& beat) override;
    void setBeat(const TBeat& beat) override;
    void deleteBeat(int index) override;
    void undeleteBeat(int index) override;

    TSignal* getSignal() const { return signal; }
    const std::string& getPath() const { return path; }
    int getRecordSize() const { return recordSize; }
    // Writes the held appended records and the kept rewrites to the file.
    void flush() const;
    // The held records and rewrites: saveChanges() is flush().
    bool hasChanges() override;
    void saveChanges() override;
    void dropChanges() override;
    std::string changesName() const override;
    // What opening found of a file that does not end as the signal does.
    struct Findings {
        bool endedInsideARecord = false;
        int pastTheSignal = 0;  // trailing records left out
        // Whether those records are beats in time order, as those of a
        // signal file cut short are; the start of the last one in seconds.
        bool pastTheSignalInOrder = true;
        double storedUpTo = 0.0;
        // Where the file was copied when it ended inside a record or held
        // records out of order past the signal; empty otherwise.
        std::string keptAs;
    };
    const Findings& findings() const { return found; }

protected:
    // Throws "invalid open mode" for a mode other than 0 and 1, and
    // "invalid signal" without a signal of 1 to 4 channels, before any file
    // is touched. The derived constructor opens the file.
    TFixedRecordBeatList(TSignal* signal, const char* path, int mode,
                         const storage::BeatRecordLayout& layout, int headerSize);

    // Takes the open file and counts its whole records.
    void attach(storage::RawFile openFile);

    mutable storage::RawFile file;  // mutable: held writes go out before a read

private:
    friend class storage::BeatRewriteBatch;

    static constexpr int kWindowRecords = 64;
    static constexpr int kAppendRecords = 512;

    long long offsetOf(int index) const;
    void leaveOutBeatsPastTheSignal();
    void keepDamagedFile();
    void writeClassId(int index, int classId);
    // The record of index in the window, loading the window around it first;
    // null when the file does not hold it whole.
    const unsigned char* recordInWindow(int index) const;
    void loadWindow(int index) const;
    // Where the bytes at `offset` are held among the appended records; null
    // when n bytes from there are not held whole.
    unsigned char* heldBytes(long long offset, std::size_t n);
    // Writes bytes of a record in the file and keeps the window equal to it;
    // while rewrites are held, only keeps them in the window when it holds them.
    void rewrite(long long offset, const unsigned char* bytes, std::size_t n);
    // Writes the window's kept rewrites, from the first to the last changed byte.
    void writeKeptRewrites() const;
    // Whether rewrites of records in the window are kept there (the batch's
    // span); the ones kept stay until the list's next write.
    void keepRewrites(bool keep) { holding = keep; }

    TSignal* signal;
    std::string path;
    storage::BeatRecordLayout layout;
    int channels;
    int recordSize;
    int headerSize;
    int count = 0;
    Findings found;
    std::vector<unsigned char> record;
    mutable std::vector<unsigned char> window;
    mutable int windowFirst = 0;
    mutable int windowCount = 0;
    bool holding = false;
    // Byte range of the window changed by kept rewrites; empty when equal.
    mutable std::size_t keptFrom = 0;
    mutable std::size_t keptTo = 0;
    // Records [count - appended, count), not yet in the file.
    mutable std::vector<unsigned char> appendedRecords;
    mutable int appended = 0;
};
