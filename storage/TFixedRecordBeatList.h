#pragma once

#include <string>
#include <vector>

#include "model/TBeatList.h"
#include "storage/BeatRecordCodec.h"
#include "storage/RawFile.h"

class TSignal;

// What the two beat-file layouts share: one fixed-size record per beat after
// a header of headerSize bytes. Writes are one positioned write each; reads
// go through a read-ahead window of kWindowRecords records in the direction
// of the walk, kept equal to the file by every write of this list, so the
// analyses' walks with getNextBeat cost one read per window instead of one
// per beat. The file must not be changed by anything else while the list
// is open. The record size follows the signal's channel
// count, which the file does not store: the signal must be the one the file
// was written with, and must outlive the list.
//
// - The count is the number of whole records after the header (0 for a file
//   shorter than its header); a trailing partial record is not counted, and
//   addBeat writes at header + count x record size, over such trailing bytes,
//   so that later beats stay aligned. Trailing beats whose time lies outside
//   a signal that has samples (negative, or past its end) are not counted
//   either, and logged.
// - A record that cannot be read whole makes getBeat answer false with the
//   beat untouched. A failed write throws "error writing file".
// - Not re-entrant (one record buffer); UI thread only.
class TFixedRecordBeatList : public TBeatList {
public:
    int getCount() const override { return count; }
    bool getBeat(int index, TBeat& beat) const override;
    int addBeat(const TBeat& beat) override;
    void setBeat(const TBeat& beat) override;
    void deleteBeat(int index) override;
    void undeleteBeat(int index) override;

    TSignal* getSignal() const { return signal; }
    const std::string& getPath() const { return path; }
    int getRecordSize() const { return recordSize; }

protected:
    // Throws "invalid open mode" for a mode other than 0 and 1, and
    // "invalid signal" without a signal of 1 to 4 channels, before any file
    // is touched. The derived constructor opens the file.
    TFixedRecordBeatList(TSignal* signal, const char* path, int mode,
                         const storage::BeatRecordLayout& layout, int headerSize);

    // Takes the open file and counts its whole records.
    void attach(storage::RawFile openFile);

    storage::RawFile file;

private:
    static constexpr int kWindowRecords = 64;

    long long offsetOf(int index) const;
    void leaveOutBeatsPastTheSignal();
    void writeClassId(int index, int classId);
    // The record of index in the window, loading the window around it first;
    // null when the file does not hold it whole.
    const unsigned char* recordInWindow(int index) const;
    void loadWindow(int index) const;
    // Keeps the window equal to the file after a write at `offset`.
    void mirrorWrite(long long offset, const unsigned char* bytes, std::size_t n);

    TSignal* signal;
    std::string path;
    storage::BeatRecordLayout layout;
    int channels;
    int recordSize;
    int headerSize;
    int count = 0;
    std::vector<unsigned char> record;
    mutable std::vector<unsigned char> window;
    mutable int windowFirst = 0;
    mutable int windowCount = 0;
};
