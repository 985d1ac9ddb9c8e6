#pragma once

#include <string>
#include <vector>

#include "model/TBeatList.h"
#include "storage/BeatRecordCodec.h"
#include "storage/RawFile.h"

class TSignal;

// What the two beat-file layouts share: one fixed-size record per beat after
// a header of headerSize bytes, every access one positioned read or write of
// one record, nothing cached. The record size follows the signal's channel
// count, which the file does not store: the signal must be the one the file
// was written with, and must outlive the list.
//
// - The count is the number of whole records after the header (0 for a file
//   shorter than its header); a trailing partial record is not counted, and
//   addBeat writes at header + count x record size, over such trailing bytes,
//   so that later beats stay aligned.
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
    long long offsetOf(int index) const;
    void writeClassId(int index, int classId);

    TSignal* signal;
    std::string path;
    storage::BeatRecordLayout layout;
    int channels;
    int recordSize;
    int headerSize;
    int count = 0;
    mutable std::vector<unsigned char> record;
};
