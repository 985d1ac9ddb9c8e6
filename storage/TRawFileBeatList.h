#pragma once

#include "storage/TFixedRecordBeatList.h"

// The beat list of a study over its ".beats" file in the current layout: a
// 128-byte header holding "VN-" and the version in two characters ("VN-10"
// for the files this class creates, zero bytes after it), then one record of
// 24 + 52 x channels bytes per beat.
//
// Mode 0 opens an existing file ("error opening file: <path>"; "wrong file version"
// unless it starts with "VN-"; any version number is accepted, the layout
// does not depend on it); mode 1 creates or empties it and writes the header
// ("error creating file: <path>", "error writing file: <path>"); any other mode throws
// "invalid open mode". A constructor that throws leaves no file open.
class TRawFileBeatList : public TFixedRecordBeatList {
public:
    static constexpr int kHeaderSize = 128;
    static constexpr int kCurrentVersion = 10;

    TRawFileBeatList(TSignal* signal, const char* path, int mode);

    // The version after "VN-" at the start of the file; 0 when the file does
    // not start with "VN-" (the older, headerless layout). Throws "error
    // opening file" when the file cannot be read.
    static int getFileVersion(const char* path);

    int getVersion() const { return version; }

private:
    void openExisting();
    void create();

    int version = kCurrentVersion;
};
